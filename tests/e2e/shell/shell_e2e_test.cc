// The shell in a real window against the stub service: pages call commands through the global
// command interface and get their values or refusals, embedded frames of other origins cannot
// call, events reach listeners in two windows, the address query answers from a worker thread,
// failed navigations carry WebView2's status numbers and exit codes reach the process.
#include <chrono>

#include "orvik/build_settings.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

// Every test here starts this program, and its switches choose what the window loads and what gets
// printed. Results come back by two ways: pages post JSON reports to the stub, and the program
// writes events and navigation outcomes to stdout.
const std::string kProbe = PROBE;

// A page that runs `body` (with `ipc` bound to the global command interface) and reports
// what `body` resolves to, or the rejection it met, as {tag, ok, value|error}.
std::string reporting_page(std::string_view tag, std::string_view body) {
  // `body` is pasted into an async function, so it can use await and must return its result. A
  // throw or rejection ends in the catch, which also notes typeof e: an Error object would turn
  // into {} in JSON, and the type still tells it from a plain string.
  std::string html =
      "<!doctype html><html><body><script>\n(async () => {\n"
      "  const ipc = window.__ORVIK_IPC__;\n  let out;\n"
      "  try { out = {ok: true, value: await (async () => {";
  // The text goes in unescaped, so `body` must be valid script without a closing script tag, and
  // the tag, which lands between single quotes, must contain no quote.
  html.append(body);
  html.append(
      "})()}; } catch (e) { out = {ok: false, error: e, type: typeof e}; }\n"
      "  out.tag = '");
  html.append(tag);
  // The path is relative, so a page reports to the host it was served from; this also works for
  // the frame on evil.test.
  html.append(
      "';\n  await fetch('/__stub/report', {method: 'POST', body: JSON.stringify(out)});\n"
      "})();\n</script></body></html>");
  return html;
}

class ShellE2ETest : public E2ETest {
 protected:
  // Waits for the report with this tag and passes over others, so pages that report independently,
  // such as a frame and its host, may do so in either order. A time-out is recorded as a failure
  // and an empty report returned, because a function with a result cannot use ASSERT.
  StubReport report_tagged(std::string_view tag, std::chrono::milliseconds timeout = 30s) {
    auto r = stub().wait_for_report(
        [&](const StubReport& rep) {
          // The type is tested first because value() throws on JSON that is not an object.
          return rep.json.is_object() && rep.json.value("tag", "") == tag;
        },
        timeout);
    EXPECT_TRUE(r) << (r ? "" : r.error());
    return r ? *r : StubReport{};
  }
};

TEST_F(ShellE2ETest, APageCallsACommandAndGetsItsValue) {
  // The application's handler, then core commands the shell answers itself.
  ASSERT_TRUE(stub().add_page(
      "/app/probe", reporting_page("call",
                                   "return [await ipc.invoke('tts_available', {}), await "
                                   "ipc.invoke('plugin:app|identifier'),"
                                   " await ipc.invoke('plugin:path|join', {paths: ['a', 'b']}),"
                                   " (await ipc.invoke('plugin:window|inner_size')).width > 0];")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/probe")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("call");
  EXPECT_EQ(r.json["ok"], true) << r.body;
  // Values are in call order. The identifier and inner_size calls pass no arguments at all, which
  // has to work as well as passing {}. The window's size varies, so the page reduces it to whether
  // its width is above zero.
  EXPECT_EQ(r.json["value"],
            nlohmann::json({"pong", "io.orvik.desktop.starlingkeep", "a/b", true}));
  // The window's event stream saw it gain the focus.
  EXPECT_TRUE(app->wait_for_output(Stream::Stdout, "event focused", 10s)) << app->stdout_text();
}

TEST_F(ShellE2ETest, AFailedSetupStepEndsStartUpWithItsText) {
  // The stub gets no page for this address: start-up has to end by itself, with code 1 and the
  // step's text on stderr, before any page matters.
  auto app = start(kProbe, {.args = {"--url", service_url("/app/x"), "--fail-setup"}});
  ASSERT_TRUE(app) << app.error();
  auto status = app->wait_for(30s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 1);
  EXPECT_NE(app->stderr_text().find("Failed to setup app: probe setup refused"), std::string::npos)
      << app->stderr_text();
}

TEST_F(ShellE2ETest, APageScriptCannotReadTheKeyThroughAPrototypeSetter) {
  // A setter on Object.prototype would see any property assigned to the message object, and
  // replaced JSON functions or Promise's then would see its text or the reply.
  ASSERT_TRUE(stub().add_page(
      "/app/setter",
      reporting_page(
          "setter",
          "const seen = [];\n"
          "for (const p of ['payload', 'bytes', 'key', 'cmd', 'doc', 'm', 'b', 'ok', 'value', "
          "'error'])"
          " Object.defineProperty(Object.prototype, p, {"
          " set(v) { seen.push(p + '=' + JSON.stringify(this)); }, configurable: true });\n"
          "const saved = {stringify: JSON.stringify, parse: JSON.parse, then: "
          "Promise.prototype.then};\n"
          "JSON.stringify = (v) => { seen.push('stringify ' + String(v)); return '{}'; };\n"
          "JSON.parse = (t) => { seen.push('parse ' + t); return {ok: true, value: 'forged'}; };\n"
          "Promise.prototype.then = function (f, r) { seen.push('then'); return "
          "saved.then.call(this, f, r); };\n"
          "let a, b;\n"
          "try { a = await ipc.invoke('tts_available', {}); } catch (e) { a = 'rejected: ' + e; }\n"
          "try { b = await ipc.invoke('tts_available', new Uint8Array([1])); } catch (e) { b = "
          "'rejected: ' + e; }\n"
          "Object.assign(JSON, {stringify: saved.stringify, parse: saved.parse});\n"
          "Promise.prototype.then = saved.then;\n"
          "for (const p of ['payload', 'bytes', 'key', 'cmd', 'doc', 'm', 'b', 'ok', 'value', "
          "'error'])"
          " delete Object.prototype[p];\n"
          "return {a, b, seen};")));
  // The page calls once with an object and once with bytes, so both forms of argument are sent
  // under the altered prototypes. It puts everything back before returning; otherwise the replaced
  // JSON.stringify would reduce the report to {}, which has no tag, and the wait below would run
  // out.
  auto app = start(kProbe, {.args = {"--url", service_url("/app/setter")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("setter");
  // The replaced JSON.parse would have given 'forged', so "pong" shows that the reply did not pass
  // through it.
  EXPECT_EQ(r.json["value"]["a"], "pong") << r.body;
  // The bytes are echoed as a plain array: a Uint8Array would appear in the report as {"0":1}.
  EXPECT_EQ(r.json["value"]["b"], nlohmann::json::array({1})) << r.body;
  // The page's own awaits add nothing here, since await on a native promise does not call the
  // replaced then. An entry would mean that the shell's script had touched something the page
  // controls.
  EXPECT_EQ(r.json["value"]["seen"], nlohmann::json::array()) << r.body;
}

TEST_F(ShellE2ETest, BytesTravelAsBytes) {
  // The probe echoes bytes and answers "pong" to the plain object, so the reply shows how each
  // argument travelled. Views must send only their own range of the shared buffer 9,8,7,6,5:
  // offset 1 with length 3 gives 8,7,6, and the DataView from offset 3 gives 6,5. An empty array
  // still counts as bytes and comes back as [].
  ASSERT_TRUE(stub().add_page(
      "/app/bytes",
      reporting_page("bytes",
                     "const buffer = new Uint8Array([9, 8, 7, 6, 5]).buffer;\n"
                     "return [await ipc.invoke('tts_available', new Uint8Array([0, 1, 255])),\n"
                     "        await ipc.invoke('tts_available', buffer),\n"
                     "        await ipc.invoke('tts_available', new Uint8Array(buffer, 1, 3)),\n"
                     "        await ipc.invoke('tts_available', new DataView(buffer, 3)),\n"
                     "        await ipc.invoke('tts_available', new Uint8Array(0)),\n"
                     "        await ipc.invoke('tts_available', {data: [1, 2]})];")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/bytes")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("bytes");
  ASSERT_EQ(r.json["ok"], true) << r.body;
  EXPECT_EQ(r.json["value"],
            nlohmann::json::parse(R"([[0,1,255],[9,8,7,6,5],[8,7,6],[6,5],[],"pong"])"));
}

TEST_F(ShellE2ETest, ArgumentsWithLongStringsArriveWhole) {
  // Long strings at the top level travel beside the call's text; the command sees the same
  // arguments as JSON.stringify would have written them, and no getter of the page runs twice.
  ASSERT_TRUE(stub().add_page(
      "/app/long",
      reporting_page(
          "long",
          "const long = 'é\\u0000'.repeat(40000) + '\\ud83d\\udce1';\n"
          "let reads = 0;\n"
          "const args = {echo: 1, long, short: 'a', nested: {inner: long}, n: 2,\n"
          "              get counted() { ++reads; return long; }, skipped: undefined};\n"
          "const got = await ipc.invoke('tts_available', args);\n"
          "const viaJson = await ipc.invoke('tts_available', {echo: 1, toJSON() { return {echo: 2, "
          "long}; }});\n"
          "const same = got.long === long && got.nested.inner === long && got.counted === long &&\n"
          "             got.short === 'a' && got.n === 2 && got.echo === 1 && !('skipped' in "
          "got);\n"
          "return {same, reads,\n"
          "        viaJson: viaJson.echo === 2 && viaJson.long === long, keys: "
          "Object.keys(got).sort()};")));
  // The long string is 80,002 UTF-16 units but 120,004 bytes in UTF-8, and it holds NUL
  // characters. A length counted in the wrong unit, or a copy that stops at a NUL, would therefore
  // break the comparison.
  auto app = start(kProbe, {.args = {"--url", service_url("/app/long")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("long");
  ASSERT_EQ(r.json["ok"], true) << r.body;
  EXPECT_EQ(r.json["value"]["same"], true) << r.body;
  // `counted` is a getter that returns the long string; measuring it and sending it must share one
  // read, or the page would see 2.
  EXPECT_EQ(r.json["value"]["reads"], 1) << r.body;
  // The object's own echo is 1 and its toJSON gives echo 2 with the long string, so getting 2 back
  // proves that toJSON was honoured before long strings were looked for.
  EXPECT_EQ(r.json["value"]["viaJson"], true) << r.body;
  // The names are sorted in the page, so their order in transit does not matter. `skipped` is
  // missing because JSON.stringify leaves out undefined members.
  EXPECT_EQ(r.json["value"]["keys"],
            nlohmann::json::parse(R"(["counted","echo","long","n","nested","short"])"));
}

TEST_F(ShellE2ETest, ARefusedOrUnknownCallGetsItsTextAsAPlainString) {
  ASSERT_TRUE(stub().add_page(
      "/app/refused", reporting_page("refused",
                                     "const texts = [];\n"
                                     "for (const k of ['probe_secret', 'plugin:window|close', "
                                     "'kavu_devtools', 'plugin:tray|new',"
                                     " 'plugin:menu|new']) {\n"
                                     "  try { await ipc.invoke(k, {}); texts.push('resolved'); } "
                                     "catch (e) { texts.push(typeof e + ':' + e); }\n"
                                     "}\n"
                                     "texts.push(await ipc.invoke('plugin:app|name'));\n"
                                     "return texts;")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/refused")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("refused");
  ASSERT_EQ(r.json["ok"], true) << r.body;
  // The texts tell apart a command the page may not call, one that does not exist, and one this
  // desktop cannot offer. The "string:" prefix is the page's typeof, so an Error object with the
  // same message would fail. The last entry is a permitted call, made after the five refusals to
  // show that the interface still works.
  const nlohmann::json expected = {"string:Command probe_secret not allowed by ACL",
                                   "string:Command plugin:window|close not allowed by ACL",
                                   "string:Command kavu_devtools not found",
                                   "string:Command plugin:tray|new not found",
                                   "string:menus are not supported on this desktop",
                                   "Orvik-starlingkeep"};
  EXPECT_EQ(r.json["value"], expected);
}

TEST_F(ShellE2ETest, ACrossOriginFrameCannotRunACommand) {
  // The frame reaches the shell's message handler directly (it has no command interface of
  // its own) and tries the call without the key.
  ASSERT_TRUE(stub().add_page(
      "/frame",
      reporting_page("frame",
                     "const direct = window.webkit && window.webkit.messageHandlers && "
                     "window.webkit.messageHandlers.orvikIpc;\n"
                     "const reply = direct ? await direct.postMessage({cmd: 'orvik_gate_open', "
                     "payload: {}}) : 'no handler';\n"
                     "return {hasInterface: typeof window.__ORVIK_IPC__, reply};"),
      "evil.test"));
  // The host page waits for the frame to load before it makes its own call, so the permitted call
  // is made with the foreign frame present.
  ASSERT_TRUE(stub().add_page(
      "/app/host",
      reporting_page("host",
                     "await new Promise((resolve) => { const f = document.createElement('iframe');"
                     " f.src = '" +
                         foreign_url("/frame") +
                         "'; f.onload = resolve; document.body.appendChild(f); });\n"
                         "return await ipc.invoke('tts_available', {});")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/host")}});
  ASSERT_TRUE(app) << app.error();
  StubReport frame = report_tagged("frame");
  // The refusal is not a rejection: postMessage resolves with a text that has ok:false inside it,
  // so the frame's own report is still ok.
  EXPECT_EQ(frame.json["ok"], true) << frame.body;
  EXPECT_EQ(frame.json["value"]["hasInterface"], "undefined");
  // Parsing without exceptions turns a text that is not JSON, such as 'no handler', into a value
  // equal to nothing. The comparison then fails and prints the report instead of ending the test
  // with an exception.
  const auto reply =
      nlohmann::json::parse(frame.json["value"].value("reply", "null"), nullptr, false);
  EXPECT_EQ(reply,
            nlohmann::json({{"ok", false},
                            {"error", "the call did not come from this page's command interface"}}))
      << frame.body;
  StubReport host = report_tagged("host");
  EXPECT_EQ(host.json["value"], "pong");
  // The error text alone would not prove that the command stayed unrun, so the probe's output is
  // searched too.
  EXPECT_EQ(app->stdout_text().find("handled orvik_gate_open"), std::string::npos);
}

TEST_F(ShellE2ETest, AnEventReachesListenersInTwoWindows) {
  // Both windows listen and report the first event they receive; the main window keeps
  // emitting (through the probe's handler, which calls App::emit) until the test has both.
  const std::string listener =
      "<!doctype html><script>\n"
      "const tag = location.pathname;\n"
      "const post = (o) => fetch('/__stub/report', {method: 'POST', body: JSON.stringify(o)});\n"
      "let seen = false;\n"
      "window.__ORVIK_IPC__.listen('orvik://update-progress', (e) => {\n"
      "  if (seen) return; seen = true; post({tag: tag + ':event', event: e.event, payload: "
      "e.payload});\n"
      "}).then(async () => {\n"
      "  if (tag !== '/app/one') return;\n"
      "  for (let i = 0; i < 60; i++) {\n"
      "    await window.__ORVIK_IPC__.invoke('orvik_update_chunk', {received: i});\n"
      "    await new Promise((r) => setTimeout(r, 250));\n"
      "  }\n"
      "}, (e) => post({tag: tag + ':error', e}));\n"
      "</script>";
  // Both windows load the same script and take their tag from the path; only /app/one emits. It
  // starts once its own listener is registered and repeats up to 60 times, 250 ms apart. That is
  // at least 15 s, so the second window still gets an event if it starts listening late.
  ASSERT_TRUE(stub().add_page("/app/one", listener));
  ASSERT_TRUE(stub().add_page("/app/two", listener));
  auto app = start(
      kProbe, {.args = {"--url", service_url("/app/one"), "--second", service_url("/app/two")}});
  ASSERT_TRUE(app) << app.error();
  StubReport one = report_tagged("/app/one:event");
  StubReport two = report_tagged("/app/two:event");
  EXPECT_EQ(one.json["event"], "orvik://update-progress");
  EXPECT_EQ(two.json["event"], "orvik://update-progress");
  // `received` is the argument that window one passed to its command, so finding it in window two
  // shows that the payload crossed over along with the event's name.
  EXPECT_TRUE(two.json["payload"].contains("received")) << two.body;
  // Labels are unique per application.
  EXPECT_NE(app->stdout_text().find("duplicate label refused"), std::string::npos)
      << app->stdout_text();
}

TEST_F(ShellE2ETest, TheAddressQueryAnswersFromAWorkerThread) {
  ASSERT_TRUE(stub().add_page(
      "/app/where", reporting_page("where", "return await ipc.invoke('orvik_signin_state', {});")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/where?x=1#frag")}});
  ASSERT_TRUE(app) << app.error();
  StubReport r = report_tagged("where");
  ASSERT_EQ(r.json["ok"], true) << r.body;
  // A fragment is not sent to the server, so the full address can only come from the web view
  // itself.
  EXPECT_EQ(r.json["value"]["url"], service_url("/app/where?x=1#frag"));
  // A handler run on the main thread could give the same address; this flag shows that the answer
  // came from a worker.
  EXPECT_EQ(r.json["value"]["worker"], true);
}

TEST_F(ShellE2ETest, AnUnresolvableHostReportsStatus13) {
  // The .invalid domain is reserved and never resolves, so the failure does not depend on the
  // network the test runs in.
  auto app =
      start(kProbe, {.args = {"--url", "https://no-such-host.invalid/", "--watch-navigation"}});
  ASSERT_TRUE(app) << app.error();
  EXPECT_TRUE(app->wait_for_output(Stream::Stdout, "navigation-completed success=0 status=13", 30s))
      << app->stdout_text();
}

TEST_F(ShellE2ETest, ARefusedConnectionReportsStatus12AndALoadReportsSuccess) {
  ASSERT_TRUE(stub().add_page("/app/fine", "<!doctype html><p>fine</p>"));
  // The good load comes first, to show that address and page work; the same address failing later
  // is then down to the refused connection alone.
  auto ok = start(kProbe, {.args = {"--url", service_url("/app/fine"), "--watch-navigation"}});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok->wait_for_output(Stream::Stdout, "navigation-completed success=1 status=0", 30s))
      << ok->stdout_text();
  (void)ok->kill();
  // The mode changes only after the first program has been killed, so that run cannot meet the
  // refusing stub.
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse));
  auto refused = start(kProbe, {.args = {"--url", service_url("/app/fine"), "--watch-navigation"}});
  ASSERT_TRUE(refused) << refused.error();
  EXPECT_TRUE(
      refused->wait_for_output(Stream::Stdout, "navigation-completed success=0 status=12", 30s))
      << refused->stdout_text();
}

TEST_F(ShellE2ETest, ErrorAnswersAndRefusedPortsAreFailedNavigations) {
  // With the web view's own error page off (as an application's error page needs it), and on.
  struct Case {
    std::string path;
    int status;  // the stub's answer
    std::string outcome;
  };
  // An error answer counts as a failed navigation even though a document arrived. 404, 500 and 503
  // carry status 0, while 401 and 407 have numbers of their own, 17 and 18. The 200 case shows
  // that the page's content is not the cause.
  const Case cases[] = {
      {"/app/missing", 404, "success=0 status=0"}, {"/app/broken", 500, "success=0 status=0"},
      {"/app/down", 503, "success=0 status=0"},    {"/app/login", 401, "success=0 status=17"},
      {"/app/proxy", 407, "success=0 status=18"},  {"/app/fine", 200, "success=1 status=0"},
  };
  for (const auto& [path, status, outcome] : cases) {
    ASSERT_TRUE(stub().add_page(path, StubPage{.html = "<p>answer</p>", .status = status}));
    // The outcome must be the same whether or not the web view shows its own error page, so each
    // case is run twice, each time in a new process.
    for (bool own_page : {false, true}) {
      std::vector<std::string> args = {"--url", service_url(path), "--watch-navigation"};
      if (own_page) args.push_back("--builtin-error-page");
      auto app = start(kProbe, {.args = args});
      ASSERT_TRUE(app) << app.error();
      EXPECT_TRUE(app->wait_for_output(Stream::Stdout, "navigation-completed " + outcome, 30s))
          << path << (own_page ? " (own error page)" : "") << ": " << app->stdout_text();
      (void)app->kill();
    }
  }
  // A port the web may not use: WebKit refuses the load itself and shows an empty page, or
  // fails it when a redirect leads there.
  const std::string blocked = "https://" + std::string(build::kServiceHost) + ":25/app/x";
  // The redirect starts from an ordinary address on the service host, so the first request is
  // allowed and only its target is blocked.
  ASSERT_TRUE(stub().script("/app/to-blocked",
                            StubReply{.status = 302, .headers = {{"Location", blocked}}}));
  // Both routes must end in a reported failure. The direct one is the delicate one, because the
  // empty page WebKit shows there could pass for a successful load.
  for (const std::string& address : {blocked, service_url("/app/to-blocked")}) {
    auto app = start(kProbe, {.args = {"--url", address, "--watch-navigation"}});
    ASSERT_TRUE(app) << app.error();
    EXPECT_TRUE(
        app->wait_for_output(Stream::Stdout, "navigation-completed success=0 status=0", 30s))
        << address << ": " << app->stdout_text();
  }
}

TEST_F(ShellE2ETest, ExitWithACodeEndsTheProcessWithThatCode) {
  ASSERT_TRUE(stub().add_page(
      "/app/bye",
      reporting_page("bye", "return await ipc.invoke('orvik_update_install', {code: 7});")));
  auto app = start(kProbe, {.args = {"--url", service_url("/app/bye")}});
  ASSERT_TRUE(app) << app.error();
  // The test waits for the process and not for the page's report, since the program may be gone
  // before the call can answer.
  auto status = app->wait_for(30s);
  ASSERT_TRUE(status) << app->stdout_text() << app->stderr_text();
  // Checked before the code, because a process ended by a signal has no exit code of its own. 7
  // differs from both a normal end, 0, and a failed setup, 1.
  EXPECT_TRUE(status->exited()) << to_string(*status);
  EXPECT_EQ(status->code, 7);
}

TEST_F(ShellE2ETest, TheLocalFrontEndIsServedOnTheAssetScheme) {
  // No address is given and the stub gets no page, so a successful load has to come from the
  // program's own front end.
  auto app = start(kProbe, {.args = {"--local", "--watch-navigation"}});
  ASSERT_TRUE(app) << app.error();
  EXPECT_TRUE(app->wait_for_output(Stream::Stdout, "navigation-completed success=1 status=0", 30s))
      << app->stdout_text();
}

TEST_F(ShellE2ETest, CookiesAndLocalStorageLastAcrossRuns) {
  // The first run stores both and exits through the loop; the second finds them.
  ASSERT_TRUE(stub().add_page(
      "/app/store",
      reporting_page(
          "store",
          "const before = {stored: localStorage.getItem('k'), cookie: document.cookie};\n"
          "localStorage.setItem('k', 'v');\n"
          "document.cookie = 'c=1; max-age=3600; path=/; secure';\n"
          "if (!before.stored) {\n"
          "  await new Promise((r) => setTimeout(r, 1500));\n"
          "  setTimeout(() => ipc.invoke('orvik_update_install', {code: 0}), 100);\n"
          "}\n"
          "return before;")));
  // With nothing stored yet, the page saves both values, waits 1.5 s and schedules the exit 100 ms
  // ahead. That short delay lets its report go out before the program ends.
  auto first = start(kProbe, {.args = {"--url", service_url("/app/store")}});
  ASSERT_TRUE(first) << first.error();
  StubReport r1 = report_tagged("store");
  // A null shows that the run began with empty storage; without it, the "v" found later would
  // prove nothing.
  EXPECT_EQ(r1.json["value"]["stored"], nullptr) << r1.body;
  auto status = first->wait_for(30s);
  // The first program must have ended by itself with success, both to show a normal exit and so
  // that the two runs do not overlap.
  ASSERT_TRUE(status && status->success()) << first->stderr_text();

  auto second = start(kProbe, {.args = {"--url", service_url("/app/store")}});
  ASSERT_TRUE(second) << second.error();
  // Both runs report under the same tag, so report_tagged could match the first report again; the
  // search therefore starts just after that report's index.
  StubReport r2 = stub().wait_for_report(30s, r1.index + 1).value_or(StubReport{});
  EXPECT_EQ(r2.json["value"]["stored"], "v") << r2.body;
  // The cookie was set with a max-age of an hour; a session cookie would have ended with the first
  // run. The text is searched and not compared, so other cookies on the page would do no harm.
  EXPECT_NE(r2.json["value"]["cookie"].get<std::string>().find("c=1"), std::string::npos)
      << r2.body;
}

}  // namespace
}  // namespace orvik::e2e
