// The panel's own page, in the real program, sends every command what a hostile page could:
// arguments of every wrong kind, huge and deeply nested values, and paths to folders, devices
// and FIFOs. Every call is answered with a value or a plain text, none by the bridge's
// last-resort catch, and the shell is still there and answering afterwards.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/e2e/commands/command_pages.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr std::string_view kPage = R"JS(
  const fifo = new URLSearchParams(location.search).get('fifo');
  const answer = (cmd, args) => Promise.race([call(cmd, args),
      sleep(15000).then(() => ({ok: false, error: 'no answer'}))]);
  const short = (r) => r.ok ? {ok: true} : {ok: false, error: String(r.error).slice(0, 300)};
  const nested = (n) => { let v = 1; for (let i = 0; i < n; ++i) v = [v]; return v; };
  const values = [null, true, -1, -9223372036854775808, 18446744073709551615, 1e308, -1e308, 0.5,
                  '', 'a'.repeat(1 << 20), '\u0000/../\u00ff\ud800', '/etc', '/dev/zero', fifo,
                  {}, [], [1, -1, 256, 'x', null], nested(500), {label: nested(200), kind: 7}];
  const keys = ['text', 'lang', 'rate', 'url', 'op', 'width', 'height', 'label', 'title',
                'filename', 'total', 'data', 'access', 'ticket', 'path', 'paths', 'event',
                'handler', 'eventId', 'target', 'payload', 'rid', 'rgba', 'bytes', 'x', 'y'];
  const payloads = [undefined, null, 7, 'text', [], true, new Uint8Array([1, 2, 3]), new ArrayBuffer(0)];
  for (const v of values) { const o = {}; for (const k of keys) o[k] = v; payloads.push(o); }

  const results = [];
  async function run(cmd, list) {
    for (let i = 0; i < list.length; ++i) results.push({cmd, i, ...short(await answer(cmd, list[i]))});
  }
  // With no download begun, the install has nothing to start.
  await run('orvik_update_install', payloads);
  for (const cmd of ['tts_stop', 'tts_speak', 'tts_available', 'orvik_gate_open', 'orvik_gate_show',
                     'orvik_app_ready', 'orvik_open_app_window', 'orvik_window_ctl',
                     'orvik_open_window', 'orvik_update_begin', 'orvik_update_chunk',
                     'orvik_signin_state', 'orvik_signin_mint', 'orvik_signin_share',
                     'orvik_signin_forget', 'plugin:image|from_path', 'plugin:image|from_bytes',
                     'plugin:image|new', 'plugin:path|resolve', 'plugin:event|emit_to',
                     'plugin:window|monitor_from_point'])
    await run(cmd, payloads);
  // Arguments nested deeper than the shell takes, and deeper than the page can write as JSON.
  const deep = [];
  for (const n of [2000, 100000]) deep.push(short(await answer('tts_available', {deep: nested(n)})));
  const files = [];
  for (const path of ['/etc', '/dev/zero', fifo])
    files.push(short(await answer('plugin:image|from_path', {path})));
  const after = await call('tts_available', {});
  await report({step: 'done', results, deep, files, after});
)JS";

class HostileInputE2E : public E2ETest {};

TEST_F(HostileInputE2E, EveryCommandAnswersEveryKindOfInputAndTheShellLivesOn) {
  sandbox().set_env("LANG", "C.UTF-8");
  // The sign-in commands still take their arguments; with the shared sign-in off, none of them
  // signs this shell out, which would reload the page half-way.
  sandbox().set_env("ORVIK_SHARED_SIGNIN", "0");
  const auto fifo = sandbox().temp_dir() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(stub().add_page("/app/starlingkeep/hostile", command_page(kPage)));
  auto app =
      start(PROGRAM, {.args = {service_url("/app/starlingkeep/hostile?fifo=" + fifo.string())}});
  ASSERT_TRUE(app) << app.error();
  auto done = stub().wait_for_report(
      [](const StubReport& r) {
        return r.json.is_object() && (r.json.contains("step") || r.json.contains("crashed"));
      },
      200s);
  ASSERT_TRUE(done) << done.error() << "\n" << app->stderr_text();
  ASSERT_FALSE(done->json.contains("crashed")) << done->body;

  std::size_t answered = 0;
  for (const Json& r : done->json["results"]) {
    ++answered;
    const std::string error = r.value("error", "");
    EXPECT_NE(error, "no answer") << r.dump();
    EXPECT_FALSE(error.starts_with("the command failed: ")) << r.dump();
  }
  EXPECT_GT(answered, 500u);
  const std::string deep0 = done->json["deep"][0].value("error", "");
  EXPECT_EQ(deep0, "the command's arguments are nested too deeply");
  // Too deep for JSON.stringify: the page's own call fails, and its promise says so.
  EXPECT_EQ(done->json["deep"][1].value("ok", true), false);
  EXPECT_NE(done->json["deep"][1].value("error", ""), "no answer");
  const Json files = done->json["files"];
  EXPECT_EQ(files[0], (Json{{"ok", false}, {"error", "cannot read /etc: not a regular file"}}));
  EXPECT_EQ(files[1],
            (Json{{"ok", false}, {"error", "cannot read /dev/zero: not a regular file"}}));
  EXPECT_EQ(files[2], (Json{{"ok", false},
                            {"error", "cannot read " + fifo.string() + ": not a regular file"}}));
  EXPECT_EQ(done->json["after"]["ok"], true) << done->body;
  EXPECT_TRUE(app->running()) << app->stderr_text();
}

}  // namespace
}  // namespace orvik::e2e
