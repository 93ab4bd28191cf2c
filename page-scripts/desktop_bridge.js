// The desktop bridge script: the last part of every window's initialisation script, run in the
// main frame before the page's own scripts on every load.
//
// 1. The speech bridge answers the ecosystem's speech messages ("orvik.tts.*", posted by panel
//    pages to their parent, which in a top-level window is the window itself) with the shell's
//    speech commands, so that panel pages speak through the shell without any change.
// 2. The launcher guard brings a top-level window that has landed on the ecosystem's launcher
//    (the root of the service host) back to its own panel, with a bound on repeated bounces.
//
// It reaches the shell only through the global command interface, window.__ORVIK_IPC__, and
// must never break the page: every failure ends quietly.
(function () {
  "use strict";

  // The ecosystem's domain; the build writes it in.
  var ECOSYSTEM_DOMAIN = "@ORVIK_DOMAIN@";

  var MAX_TEXT = 400;
  var DEFAULT_LANG = "fa-IR";
  var MESSAGE_PREFIX = "orvik.tts.";
  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "orvik_sso", "signin", "login", "ticket"];
  var LAUNCHER_ENTRY_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
  var EXEMPT_PANEL = "/app/browser";
  var BOUNCE_KEY = "orvik.scope.bounce";
  var BOUNCE_WINDOW_MS = 15000;
  var BOUNCE_LIMIT = 3;
  var FALLBACK_PARAM = "qxb";
  var FALLBACK_LIMIT = 2;

  // ---- Speech bridge ----

  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  function isTrustedOrigin(origin) {
    if (origin === window.location.origin) return true;
    try {
      var host = new URL(origin).hostname;
      return host === ECOSYSTEM_DOMAIN || host.endsWith("." + ECOSYSTEM_DOMAIN) ||
          host === "localhost" || host === "127.0.0.1";
    } catch (e) {
      return false;
    }
  }

  // The command's promise, or nothing when the shell's interface is missing or the call throws.
  function invoke(cmd, args) {
    try {
      var ipc = window.__ORVIK_IPC__;
      if (ipc && typeof ipc.invoke === "function") return ipc.invoke(cmd, args);
    } catch (e) {
      // Behaves as if the shell could not answer.
    }
    return undefined;
  }

  // Whether the shell can speak. Asked once per page; until the answer is in, and for every
  // later call, the last known answer (false before the first one) is given at once.
  function probeNativeTts() {
    if (nativeTtsProbed) return Promise.resolve(nativeTtsAvailable);
    nativeTtsProbed = true;
    var pending = invoke("tts_available", {});
    if (!pending || typeof pending.then !== "function") {
      nativeTtsAvailable = false;
      return Promise.resolve(false);
    }
    return new Promise(function (resolve) {
      try {
        pending.then(function (answer) {
          nativeTtsAvailable = Boolean(answer);
          resolve(nativeTtsAvailable);
        }, function () {
          nativeTtsAvailable = false;
          resolve(false);
        });
      } catch (e) {
        nativeTtsAvailable = false;
        resolve(false);
      }
    });
  }

  function ignoreOutcome(pending) {
    if (pending && typeof pending.then === "function") pending.then(undefined, function () {});
  }

  function speak(data) {
    // The cut comes before the trim, so a text of only spaces up to the limit says nothing.
    var text = typeof data.text === "string" ? data.text.slice(0, MAX_TEXT).trim() : "";
    if (!text) return;
    var lang = typeof data.lang === "string" ? data.lang : DEFAULT_LANG;
    var rate = typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : 1.0;
    probeNativeTts().then(function (available) {
      if (available) ignoreOutcome(invoke("tts_speak", { text: text, lang: lang, rate: rate }));
    });
  }

  function stop() {
    if (nativeTtsAvailable) ignoreOutcome(invoke("tts_stop", {}));
  }

  function answerPing(event) {
    var source = event.source;
    var origin = event.origin;
    probeNativeTts().then(function (available) {
      // Without native speech the page keeps its own fallback, so nothing is answered.
      if (!available) return;
      try {
        (source || window).postMessage({ type: "orvik.tts.pong" }, origin === "null" ? "*" : origin);
      } catch (e) {
        // A window that went away or refuses the message: nothing to tell.
      }
    });
  }

  function onMessage(event) {
    try {
      var data = event.data;
      if (!data || typeof data.type !== "string" || data.type.indexOf(MESSAGE_PREFIX) !== 0) return;
      if (!isTrustedOrigin(event.origin)) return;
      if (data.type === "orvik.tts.speak") speak(data);
      else if (data.type === "orvik.tts.stop") stop();
      else if (data.type === "orvik.tts.ping") answerPing(event);
    } catch (e) {
      // Never an error in the page's console because of a message it did not send to us.
    }
  }

  if (!window.__ORVIK_DESKTOP_BRIDGE_INSTALLED__) {
    window.__ORVIK_DESKTOP_BRIDGE_INSTALLED__ = true;
    window.__ORVIK_DESKTOP__ = true;
    window.addEventListener("message", onMessage);
  }

  // ---- Launcher guard ----

  function isLauncherEntry(path) {
    return LAUNCHER_ENTRY_PATHS.indexOf(path) !== -1;
  }

  // The address to send the window back to, or "" to leave it where it is. No side effects.
  function scopeTarget(start, here, referrer) {
    var startUrl, hereUrl;
    try {
      startUrl = new URL(start);
      hereUrl = new URL(here);
    } catch (e) {
      return "";
    }
    // Another host is not the guard's business.
    if (hereUrl.origin !== startUrl.origin) return "";
    var panel = /^\/app\/([^\/]+)/.exec(startUrl.pathname);
    if (!panel) return "";
    var own = "/app/" + panel[1];
    // The ecosystem's browser panel may show any page of the host.
    if (own === EXEMPT_PANEL) return "";
    if (hereUrl.pathname === own || hereUrl.pathname.indexOf(own + "/") === 0) return "";
    // Sign-in and hand-off addresses find their way back to the panel by themselves.
    for (var i = 0; i < KEEP_PARAMS.length; i++) {
      if (hereUrl.searchParams.has(KEEP_PARAMS[i])) return "";
    }
    if (isLauncherEntry(hereUrl.pathname)) return startUrl.href;
    // A page that the launcher's entry page opened is the launcher's doing too.
    if (referrer) {
      try {
        var from = new URL(referrer);
        if (from.origin === startUrl.origin && isLauncherEntry(from.pathname)) return startUrl.href;
      } catch (e) {
        // An unreadable referrer says nothing.
      }
    }
    return "";
  }

  // The number of bounces carried in the address when session storage cannot count them.
  function fallbackCount(here) {
    var found = /[?&]qxb=(\d*)/.exec(here);
    return found && found[1] ? parseInt(found[1], 10) | 0 : 0;
  }

  function guard() {
    if (window.top !== window.self) return;
    var start = window.__QX_PANEL_URL;
    if (typeof start !== "string" || !start) return;
    var here = String(window.location.href);
    var referrer = "";
    try {
      referrer = String(window.document.referrer || "");
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (!target) return;

    var storageFailed = false;
    try {
      var n = 0;
      var stored = window.sessionStorage.getItem(BOUNCE_KEY);
      if (stored !== null && stored !== undefined) {
        var record = JSON.parse(stored);
        if (record && typeof record.t === "number" && Date.now() - record.t < BOUNCE_WINDOW_MS &&
            typeof record.n === "number") {
          n = record.n | 0;
        }
      }
      if (n >= BOUNCE_LIMIT) return;
      window.sessionStorage.setItem(BOUNCE_KEY, JSON.stringify({ n: n + 1, t: Date.now() }));
    } catch (e) {
      storageFailed = true;
    }

    if (storageFailed) {
      var seen = fallbackCount(here);
      if (seen >= FALLBACK_LIMIT) return;
      try {
        var next = new URL(target);
        next.searchParams.set(FALLBACK_PARAM, String(seen + 1));
        window.location.replace(next.href);
      } catch (e) {
        // Stay: a failed bounce must not break the page.
      }
      return;
    }
    window.location.replace(target);
  }

  if (!window.__QX_SCOPE_GUARD__) {
    window.__QX_SCOPE_GUARD__ = true;
    window.__qxScopeTarget = scopeTarget;
    try {
      guard();
    } catch (e) {
      // The guard never breaks a page.
    }
  }
})();
