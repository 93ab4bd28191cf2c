// The launcher guard of the desktop bridge script: scopeTarget's decisions, the bounce counter
// in session storage and its fallback through the address.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Storage, loadPage } from "./bridge_harness.mjs";

const H = "https://panel.eco.test";
const START = `${H}/app/P?q`;
const START_SERIALISED = `${H}/app/P?q`;
const scopeTarget = loadPage().win.__qxScopeTarget;

test("scopeTarget: which arrivals go back to the panel", () => {
  const cases = [
    [START, `${H}/`, "", START_SERIALISED],
    [START, H, "", START_SERIALISED],
    [START, `${H}/home`, "", START_SERIALISED],
    [START, `${H}/index.htm`, "", START_SERIALISED],
    [START, `${H}/index.html#top`, "", START_SERIALISED],
    [START, `${H}/?x=1`, "", START_SERIALISED],
    [START, `${H}/?auth=1`, "", ""],
    [START, `${H}/?ticket=`, "", ""],
    [START, `${H}/?ticket`, "", ""],
    [START, `${H}/?a=1&orvik_sso=x`, "", ""],
    [START, `${H}/home?next=/app/P`, "", ""],
    [START, `${H}/app/P`, "", ""],
    [START, `${H}/app/P/x`, "", ""],
    [START, `${H}/app/PX`, "", ""],
    [START, `${H}/app/Q/`, "", ""],
    [START, `${H}/app/Q/`, `${H}/`, START_SERIALISED],
    [START, `${H}/app/Q/`, `${H}/home?x`, START_SERIALISED],
    [START, `${H}/app/Q/`, `${H}/app/Q/`, ""],
    [START, `${H}/app/Q/`, "https://other.example/", ""],
    [START, `${H}/app/Q/`, "not a url", ""],
    [START, `${H}/homepage`, "", ""],
    [START, `${H}:8443/`, "", ""],
    [START, "http://panel.eco.test/", "", ""],
    [START, "https://other.example/", "", ""],
    [`${H}/app/browser?x`, `${H}/`, "", ""],
    [`${H}/app/browser/`, `${H}/`, "", ""],
    [`${H}/panel/P`, `${H}/`, "", ""],
    [`${H}/app/`, `${H}/`, "", ""],
    [`${H}/app//x`, `${H}/`, "", ""],
    [`${H}/app/%50`, `${H}/app/P`, "", ""],  // the panel keeps its encoding; P is another panel
    [`${H}/app/%50`, `${H}/app/%50/x`, "", ""],
    [`${H}/app/%50`, `${H}/`, "", `${H}/app/%50`],
    [`${H}/app/P?a=1&b=2#f`, `${H}/`, "", `${H}/app/P?a=1&b=2#f`],
    [`HTTPS://PANEL.ECO.TEST/app/P`, `${H}/`, "", `${H}/app/P`],  // serialised by the parser
    ["not a url", `${H}/`, "", ""],
    [START, "not a url", "", ""],
  ];
  for (const [start, here, referrer, expected] of cases) {
    assert.equal(scopeTarget(start, here, referrer), expected, `${start} | ${here} | ${referrer}`);
  }
});

function arrive(storage, options = {}) {
  return loadPage({ start: START, href: `${H}/`, storage, ...options });
}

test("bounces back with the counter in session storage, at most three times in 15 s", () => {
  const storage = new Storage();
  const results = [];
  let now = 1_000_000;
  for (let i = 0; i < 4; i++, now += 14_999) results.push(arrive(storage, { now }).replaced.length);
  assert.deepEqual(results, [1, 1, 1, 0]);
  assert.equal(storage.getItem("orvik.scope.bounce"), `{"n":3,"t":${1_000_000 + 2 * 14_999}}`);

  // The window runs from the last bounce: 15000 ms after it the count starts again.
  const later = arrive(storage, { now: 1_000_000 + 2 * 14_999 + 15_000 });
  assert.deepEqual(later.replaced, [START_SERIALISED]);
  assert.equal(storage.getItem("orvik.scope.bounce"), `{"n":1,"t":${1_000_000 + 2 * 14_999 + 15_000}}`);
});

test("counter records that do not count", () => {
  const cases = [
    { stored: `{"n":2,"t":1000000}`, bounce: true, n: 3 },
    { stored: `{"n":3,"t":1000000}`, bounce: false },
    { stored: `{"n":2,"t":1005000}`, bounce: true, n: 3 },          // a time in the future passes
    { stored: `{"n":3,"t":985000}`, bounce: true, n: 1 },           // 15000 ms old: expired
    { stored: `{"n":"3","t":1000000}`, bounce: true, n: 1 },
    { stored: `{"n":3,"t":"1000000"}`, bounce: true, n: 1 },
    { stored: `{"n":2.9,"t":1000000}`, bounce: true, n: 3 },        // 2.9 counts as 2
    { stored: `{"n":4294967298,"t":1000000}`, bounce: true, n: 3 }, // 32-bit: 2
    { stored: `null`, bounce: true, n: 1 },
    { stored: `[]`, bounce: true, n: 1 },
  ];
  for (const { stored, bounce, n } of cases) {
    const storage = new Storage();
    storage.setItem("orvik.scope.bounce", stored);
    const page = arrive(storage, { now: 1_000_000 });
    assert.equal(page.replaced.length, bounce ? 1 : 0, stored);
    if (bounce) assert.equal(JSON.parse(storage.getItem("orvik.scope.bounce")).n, n, stored);
  }
});

test("without session storage the count travels in the address", () => {
  const cases = [
    { href: `${H}/`, to: `${H}/app/P?q=&qxb=1` },
    { href: `${H}/?qxb=1`, to: `${H}/app/P?q=&qxb=2` },
    { href: `${H}/?x=2&qxb=1`, to: `${H}/app/P?q=&qxb=2` },
    { href: `${H}/?qxb=2`, to: null },
    { href: `${H}/?qxb=17`, to: null },
    { href: `${H}/?qxb=`, to: `${H}/app/P?q=&qxb=1` },
    { href: `${H}/?aqxb=5`, to: `${H}/app/P?q=&qxb=1` },
    { href: `${H}/#x&qxb=1`, to: `${H}/app/P?q=&qxb=2` },
  ];
  for (const { href, to } of cases) {
    const page = arrive("throws", { href });
    assert.deepEqual(page.replaced, to ? [to] : [], href);
  }
  // A start address that already carries the parameter has it replaced, not repeated.
  const page = loadPage({ start: `${H}/app/P?qxb=9&a=1`, href: `${H}/?qxb=1`, storage: "throws" });
  assert.deepEqual(page.replaced, [`${H}/app/P?qxb=2&a=1`]);
});

test("a corrupt counter or a refused write takes the fallback", () => {
  const corrupt = new Storage();
  corrupt.setItem("orvik.scope.bounce", "{not json");
  assert.deepEqual(arrive(corrupt).replaced, [`${H}/app/P?q=&qxb=1`]);

  const full = new Storage();
  full.setItem = () => { throw new Error("QuotaExceededError"); };
  assert.deepEqual(arrive(full, { href: `${H}/?qxb=1` }).replaced, [`${H}/app/P?q=&qxb=2`]);
});

test("does nothing in a frame, without a panel address, or on the panel itself", () => {
  const framed = arrive(new Storage(), { framed: true });
  assert.equal(framed.win.__QX_SCOPE_GUARD__, true);
  assert.equal(typeof framed.win.__qxScopeTarget, "function");
  assert.deepEqual(framed.replaced, []);

  for (const start of [undefined, "", 42]) {
    assert.deepEqual(loadPage({ start, href: `${H}/` }).replaced, [], String(start));
  }
  const storage = new Storage();
  assert.deepEqual(arrive(storage, { href: `${H}/app/P/inner` }).replaced, []);
  assert.equal(storage.getItem("orvik.scope.bounce"), null);
});

test("runs once per page and never throws into it", () => {
  const storage = new Storage();
  const page = arrive(storage);
  page.runAgain();
  assert.equal(page.replaced.length, 1);

  const broken = loadPage({ start: START, href: `${H}/` });
  Object.defineProperty(broken.win.location, "href", { get() { throw new Error("denied"); } });
  broken.win.__QX_SCOPE_GUARD__ = false;
  assert.doesNotThrow(() => broken.runAgain());
  assert.deepEqual(broken.replaced, [START_SERIALISED]);  // only the first load bounced
});
