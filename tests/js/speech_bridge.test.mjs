// The speech bridge of the desktop bridge script: which messages it answers and how it calls the
// shell's speech commands.
import { test } from "node:test";
import assert from "node:assert/strict";
import { DOMAIN, clone, fakeIpc, loadPage, settle } from "./bridge_harness.mjs";

const OWN = "https://panel.eco.test";
const speakCalls = (ipc) => ipc.calls.filter((c) => c.cmd === "tts_speak").map((c) => c.args);

test("installs once per page and marks the page as a desktop one", () => {
  const page = loadPage({ ipc: fakeIpc() });
  assert.equal(page.win.__ORVIK_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(page.win.__ORVIK_DESKTOP__, true);
  page.runAgain();
  assert.equal(page.listeners().length, 1);
});

test("speak: cut to 400 code units before trimming, language and rate rules", async () => {
  const cases = [
    { data: { text: " ".repeat(400) + "word" }, spoken: null },
    { data: { text: "   " }, spoken: null },
    { data: { text: 42 }, spoken: null },
    { data: { text: "  salam  " }, spoken: { text: "salam", lang: "fa-IR", rate: 1 } },
    { data: { text: "x".repeat(401) }, spoken: { text: "x".repeat(400), lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", lang: 5 }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", lang: "" }, spoken: { text: "hi", lang: "", rate: 1 } },
    { data: { text: "hi", lang: "en-US", rate: 2 }, spoken: { text: "hi", lang: "en-US", rate: 2 } },
    { data: { text: "hi", rate: 0.5 }, spoken: { text: "hi", lang: "fa-IR", rate: 0.5 } },
    { data: { text: "hi", rate: 2.01 }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", rate: 0 }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", rate: "1.5" }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", rate: NaN }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", rate: Infinity }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
    { data: { text: "hi", rate: -1 }, spoken: { text: "hi", lang: "fa-IR", rate: 1 } },
  ];
  for (const { data, spoken } of cases) {
    const ipc = fakeIpc();
    const page = loadPage({ ipc });
    page.message({ type: "orvik.tts.speak", ...data }, OWN);
    await settle();
    assert.deepEqual(speakCalls(ipc), spoken ? [spoken] : [], JSON.stringify(data));
    assert.equal(page.posted.length, 0);
  }
});

test("speak waits for the first probe and is dropped while it is unanswered", async () => {
  const ipc = fakeIpc({ manual: true });
  const page = loadPage({ ipc });
  page.message({ type: "orvik.tts.speak", text: "first" }, OWN);
  page.message({ type: "orvik.tts.speak", text: "second" }, OWN);
  await settle();
  assert.deepEqual(speakCalls(ipc), []);
  ipc.release(true);
  await settle();
  assert.deepEqual(speakCalls(ipc).map((a) => a.text), ["first"]);
  page.message({ type: "orvik.tts.speak", text: "third" }, OWN);
  await settle();
  assert.deepEqual(speakCalls(ipc).map((a) => a.text), ["first", "third"]);
  assert.equal(ipc.calls.filter((c) => c.cmd === "tts_available").length, 1);
});

test("stop calls the shell only once speech is known to be available", async () => {
  const ipc = fakeIpc();
  const page = loadPage({ ipc });
  page.message({ type: "orvik.tts.stop" }, OWN);
  await settle();
  assert.deepEqual(ipc.calls, []);  // no probe is started by a stop
  page.message({ type: "orvik.tts.ping" }, OWN);
  await settle();
  page.message({ type: "orvik.tts.stop" }, OWN);
  await settle();
  assert.deepEqual(ipc.calls.map((c) => c.cmd), ["tts_available", "tts_stop"]);
  assert.deepEqual(ipc.calls[1].args, {});
});

test("ping is answered by origin, to the source, only when speech is available", async () => {
  const cases = [
    { origin: OWN, answered: true, target: OWN },
    { origin: `https://${DOMAIN}`, answered: true, target: `https://${DOMAIN}` },
    { origin: `https://play.${DOMAIN}:8443`, answered: true, target: `https://play.${DOMAIN}:8443` },
    { origin: "http://localhost:3000", answered: true, target: "http://localhost:3000" },
    { origin: "http://127.0.0.1", answered: true, target: "http://127.0.0.1" },
    { origin: `https://evil${DOMAIN}`, answered: false },
    { origin: `https://${DOMAIN}.evil.example`, answered: false },
    { origin: "https://other.example", answered: false },
    { origin: "null", answered: false },
    { origin: "", answered: false },
  ];
  for (const { origin, answered, target } of cases) {
    const ipc = fakeIpc();
    const page = loadPage({ ipc });
    page.message({ type: "orvik.tts.ping" }, origin);
    await settle();
    assert.deepEqual(page.posted, answered ? [{ to: "self", message: { type: "orvik.tts.pong" }, targetOrigin: target }] : [], origin);
  }

  // A "null" origin passes when the page's own origin is "null" too, and is answered to "*".
  const blank = loadPage({ ipc: fakeIpc(), href: "about:blank", origin: "null" });
  blank.message({ type: "orvik.tts.ping" }, "null");
  await settle();
  assert.deepEqual(blank.posted.map((p) => p.targetOrigin), ["*"]);

  // The answer goes to the event's source window when there is one.
  const page = loadPage({ ipc: fakeIpc() });
  const received = [];
  const source = { postMessage: (message, targetOrigin) => received.push({ message: clone(message), targetOrigin }) };
  page.message({ type: "orvik.tts.ping" }, OWN, source);
  await settle();
  assert.deepEqual(received, [{ message: { type: "orvik.tts.pong" }, targetOrigin: OWN }]);
  assert.equal(page.posted.length, 0);

  // A source that refuses the message is not the page's problem.
  const throwing = loadPage({ ipc: fakeIpc() });
  throwing.message({ type: "orvik.tts.ping" }, OWN, { postMessage() { throw new Error("gone"); } });
  await settle();
});

test("without native speech pings go unanswered and speech does nothing", async () => {
  const setups = [
    { name: "unavailable", ipc: fakeIpc({ available: false }) },
    { name: "refused", ipc: fakeIpc({ rejectAvailable: true }) },
    { name: "no interface", ipc: undefined },
    { name: "interface throws", ipc: { invoke() { throw new Error("boom"); } } },
    { name: "no promise", ipc: { invoke() { return 1; } } },
  ];
  for (const { name, ipc } of setups) {
    const page = loadPage({ ipc });
    page.message({ type: "orvik.tts.ping" }, OWN);
    page.message({ type: "orvik.tts.speak", text: "hi" }, OWN);
    await settle();
    page.message({ type: "orvik.tts.speak", text: "again" }, OWN);
    page.message({ type: "orvik.tts.stop" }, OWN);
    await settle();
    assert.equal(page.posted.length, 0, name);
    if (ipc?.calls) assert.deepEqual(ipc.calls.map((c) => c.cmd), ["tts_available"], name);
  }
});

test("messages that are not speech requests are ignored", async () => {
  const ipc = fakeIpc();
  const page = loadPage({ ipc });
  for (const data of [null, undefined, 0, "orvik.tts.ping", { type: 1 }, { type: "tts.ping" },
                      { type: "orvik.tts.pong" }, { type: "orvik.tts.other" }, { type: "xorvik.tts.ping" }]) {
    page.message(data, OWN);
  }
  await settle();
  assert.deepEqual(ipc.calls, []);
  assert.deepEqual(page.posted, []);
});
