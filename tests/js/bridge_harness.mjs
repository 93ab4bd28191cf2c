// Loads the desktop bridge script into a small fake window (a fresh script realm per page load)
// so that its message handling and launcher guard can be driven from Node's test runner.
import { readFileSync } from "node:fs";
import vm from "node:vm";

export const DOMAIN = "eco.test";
const source = readFileSync(new URL("../../page-scripts/desktop_bridge.js", import.meta.url), "utf8")
  .replaceAll("@ORVIK_DOMAIN@", DOMAIN);

// Session storage as a page sees it: shared by the loads of one window.
export class Storage {
  constructor() { this.items = new Map(); }
  getItem(key) { return this.items.has(key) ? this.items.get(key) : null; }
  setItem(key, value) { this.items.set(key, String(value)); }
}

// One page load. Options: href, start (__QX_PANEL_URL, or undefined), referrer, framed,
// storage (a Storage, or "throws"), ipc (the global command interface, or undefined), now (ms).
export function loadPage(options = {}) {
  const href = options.href ?? "https://panel.eco.test/app/p";
  const origin = options.origin ?? new URL(href).origin;
  const replaced = [];
  const posted = [];
  const listeners = [];
  const clock = { now: options.now ?? 1_000_000 };
  const win = {
    URL,
    console,
    location: { href, origin, replace: (address) => replaced.push(address) },
    document: { referrer: options.referrer ?? "" },
    addEventListener: (type, fn) => listeners.push({ type, fn }),
    // Messages cross realms by structured clone; a JSON copy is the same for these plain objects.
    postMessage: (message, targetOrigin) => posted.push({ to: "self", message: clone(message), targetOrigin }),
  };
  win.window = win;
  win.self = win;
  win.top = options.framed ? { framed: true } : win;
  if (options.storage === "throws") {
    Object.defineProperty(win, "sessionStorage", { get() { throw new Error("SecurityError"); } });
  } else {
    win.sessionStorage = options.storage ?? new Storage();
  }
  if (options.ipc) win.__ORVIK_IPC__ = options.ipc;
  if (options.start !== undefined) win.__QX_PANEL_URL = options.start;
  const context = vm.createContext(win);
  vm.runInContext("Date.now = function () { return clock.now; };", Object.assign(context, { clock }));
  const run = () => vm.runInContext(source, context);
  run();

  return {
    win,
    replaced,
    posted,
    clock,
    listeners: () => listeners.filter((l) => l.type === "message"),
    runAgain: run,
    // Delivers a window message to every listener, as the browser would.
    message(data, origin, source) {
      for (const { fn } of listeners) if (fn) fn({ data, origin, source });
    },
  };
}

// A fake global command interface: records calls and answers "tts_available" as told.
export function fakeIpc({ available = true, rejectAvailable = false, manual = false } = {}) {
  const calls = [];
  const pending = [];
  return {
    calls,
    // Settles the "tts_available" calls held back when `manual` is set.
    release(value) { for (const resolve of pending.splice(0)) resolve(value); },
    invoke(cmd, args) {
      calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      if (cmd !== "tts_available") return Promise.resolve(null);
      if (rejectAvailable) return Promise.reject("Command tts_available not allowed by ACL");
      if (manual) return new Promise((resolve) => pending.push(resolve));
      return Promise.resolve(available);
    },
  };
}

export const clone = (value) => JSON.parse(JSON.stringify(value));

export const settle = () => new Promise((resolve) => setImmediate(resolve));
