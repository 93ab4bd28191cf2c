// The page commands through the real bridge: pages on the stub call them in the real program,
// the stand-ins record the outside programs' arguments, and the windows are read from outside
// on the virtual screen.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/commands/command_pages.h"
#include "tests/e2e/commands/x_props.h"
#include "tests/e2e/startup/x_window.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr std::string_view kMainTitle = "Starling Keep";

class CommandsE2E : public E2ETest {
 protected:
  void SetUp() override {
    E2ETest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox().set_env("ORVIK_SHARED_SIGNIN", "0");
    sandbox().set_env("LANG", "C.UTF-8");
    sandbox().unset_env("LC_ALL");
    sandbox().unset_env("LC_MESSAGES");
  }

  void add_page(const std::string& path, std::string_view body) {
    ASSERT_TRUE(stub().add_page(path, command_page(body)));
  }
  // Starts the program on a page of the service host as its start address.
  std::expected<Process, std::string> start_on(const std::string& path) {
    return start(PROGRAM, {.args = {service_url(path)}});
  }
  // The first report whose `key` member equals `value`. Once one report has not come, the page
  // is taken to be stuck and later waits give up at once, so a failing test ends quickly.
  Json report_where(std::string_view key, std::string_view value,
                    std::chrono::milliseconds timeout = 30s) {
    if (page_stuck_) timeout = 0ms;
    auto report = stub().wait_for_report(
        [&](const StubReport& r) {
          if (r.json.contains("crashed")) return true;
          return r.json.is_object() && r.json.value(std::string(key), "") == value;
        },
        timeout);
    EXPECT_TRUE(report) << key << "=" << value << ": " << report.error();
    if (!report) {
      page_stuck_ = true;
      return Json();
    }
    EXPECT_FALSE(report->json.contains("crashed")) << report->json.dump();
    return report->json;
  }
  // Polls `check` until it holds or 10 s pass; true when it held.
  template <class F>
  static bool eventually(F check) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (check()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return check();
  }
  bool page_stuck_ = false;

  static Json ok_null() { return Json{{"ok", true}, {"value", nullptr}}; }
  static Json failed(std::string_view text) { return Json{{"ok", false}, {"error", text}}; }
};

TEST_F(CommandsE2E, SpeechThroughTheBridgeMessages) {
  add_page("/app/starlingkeep/speech", R"JS(
    let pong = false;
    window.addEventListener('message', (e) => {
      if (e.data && e.data.type === 'orvik.tts.pong') pong = true;
    });
    window.postMessage({type: 'orvik.tts.ping'}, '*');
    for (let i = 0; i < 200 && !pong; ++i) await sleep(50);
    window.postMessage({type: 'orvik.tts.speak', text: '-C --help me', rate: 1.5}, '*');
    await sleep(300);
    window.postMessage({type: 'orvik.tts.speak', text: '--rate 100 hi', lang: 'en_GB'}, '*');
    await sleep(300);
    window.postMessage({type: 'orvik.tts.stop'}, '*');
    await sleep(300);
    report({where: 'speech', pong});
  )JS");
  auto app = start_on("/app/starlingkeep/speech");
  ASSERT_TRUE(app) << app.error();
  const Json seen = report_where("where", "speech");
  EXPECT_EQ(seen.value("pong", false), true);

  using Call = std::vector<std::string>;
  std::vector<Call> expected = {
      {"-C"}, {"-r", "50", "-l", "fa", "--", "-C --help me"},
      {"-C"}, {"-r", "0", "-l", "en", "--", "--rate 100 hi"},
      {"-C"},
  };
  std::sort(expected.begin(), expected.end());
  std::vector<Call> calls;
  eventually([&] {
    calls = sandbox().standin_calls("spd-say");
    return calls.size() >= expected.size();
  });
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, expected);
}

TEST_F(CommandsE2E, GateAndReadyOnlyFromTheMainWindow) {
  constexpr std::string_view kCalls = R"JS(
    const open = await call('orvik_gate_open');
    const show = await call('orvik_gate_show');
    const ready = await call('orvik_app_ready');
  )JS";
  add_page("/app/starlingkeep/gate", std::string(kCalls) + R"JS(
    await report({where: 'main', open, show, ready});
    await call('orvik_open_window',
               {url: location.origin + '/app/starlingkeep/gate-panel', label: 'orvik-battle-gate'});
  )JS");
  add_page("/app/starlingkeep/gate-panel",
           std::string(kCalls) + "await report({where: 'panel', open, show, ready});");
  auto app = start_on("/app/starlingkeep/gate");
  ASSERT_TRUE(app) << app.error();

  const Json main = report_where("where", "main");
  EXPECT_EQ(main["open"], ok_null());
  EXPECT_EQ(main["show"], ok_null());
  EXPECT_EQ(main["ready"], ok_null());
  const Json panel = report_where("where", "panel");
  EXPECT_EQ(panel["open"], failed("gate: not the application's own page"));
  EXPECT_EQ(panel["show"], failed("gate: not the application's own page"));
  EXPECT_EQ(panel["ready"], failed("ready: not the application's own page"));
}

TEST_F(CommandsE2E, WindowControlSeenOnTheRealWindow) {
  add_page("/app/starlingkeep/ctl", R"JS(
    async function sized(w, h) {
      for (let i = 0; i < 200 && !(innerWidth === w && innerHeight === h); ++i) await sleep(50);
      return [innerWidth, innerHeight];
    }
    async function step(name, args, w, h) {
      const r = await call('orvik_window_ctl', args);
      const got = w ? await sized(w, h) : null;
      await report({step: name, r, got});
      await waitGo(name);
    }
    await step('size', {op: 'size', width: 900, height: 600}, 900, 600);
    await step('maximize', {op: 'maximize'});
    await step('fullscreen', {op: 'fullscreen'});
    await step('size2', {op: 'size'}, 1280, 800);
    await step('frameless', {op: 'frameless'});
    await step('framed', {op: 'framed'});
    await step('unknown', {op: 'FRONT'});
  )JS");
  auto app = start_on("/app/starlingkeep/ctl");
  ASSERT_TRUE(app) << app.error();
  auto window = find_window(sandbox(), kMainTitle, 30s);
  ASSERT_TRUE(window) << window.error();
  const std::string id = window->id;
  auto state_has = [&](std::string_view what) {
    auto w = read_window(sandbox(), id);
    return w && w->state.find(what) != std::string::npos;
  };

  Json r = report_where("step", "size");
  EXPECT_EQ(r["r"], ok_null());
  EXPECT_EQ(r["got"], Json::array({900, 600}));
  EXPECT_TRUE(eventually([&] { return !state_has("MAXIMIZED") && !state_has("FULLSCREEN"); }));
  ASSERT_TRUE(go(stub(), "size"));

  EXPECT_EQ(report_where("step", "maximize")["r"], ok_null());
  EXPECT_TRUE(eventually([&] {
    return state_has("_NET_WM_STATE_MAXIMIZED_VERT") && state_has("_NET_WM_STATE_MAXIMIZED_HORZ");
  }));
  ASSERT_TRUE(go(stub(), "maximize"));

  EXPECT_EQ(report_where("step", "fullscreen")["r"], ok_null());
  EXPECT_TRUE(eventually([&] { return state_has("_NET_WM_STATE_FULLSCREEN"); }));
  ASSERT_TRUE(go(stub(), "fullscreen"));

  r = report_where("step", "size2");
  EXPECT_EQ(r["r"], ok_null());
  EXPECT_EQ(r["got"], Json::array({1280, 800}));
  EXPECT_TRUE(eventually([&] { return !state_has("FULLSCREEN") && !state_has("MAXIMIZED"); }));
  ASSERT_TRUE(go(stub(), "size2"));

  EXPECT_EQ(report_where("step", "frameless")["r"], ok_null());
  EXPECT_TRUE(
      eventually([&] { return frame_extents(sandbox(), id).value_or("") == "0, 0, 0, 0"; }));
  ASSERT_TRUE(go(stub(), "frameless"));

  EXPECT_EQ(report_where("step", "framed")["r"], ok_null());
  EXPECT_TRUE(eventually([&] {
    auto extents = frame_extents(sandbox(), id);
    return extents && *extents != "0, 0, 0, 0";
  }));
  ASSERT_TRUE(go(stub(), "framed"));

  EXPECT_EQ(report_where("step", "unknown")["r"], failed("orvik_window_ctl: unknown op"));
  screenshot("framed");
}

TEST_F(CommandsE2E, OpenWindowByLabelThenFocusItAgain) {
  add_page("/app/starlingkeep/open", R"JS(
    const first = await call('orvik_open_window', {url: location.origin + '/app/starlingkeep/panel?n=1',
        label: 'private-e2e', title: 'E2E Panel', width: 200, height: 200});
    await report({where: 'main', step: 'first', first});
    await waitGo('refocus');
    const front = await call('orvik_window_ctl', {op: 'front'});
    await waitGo('second');
    const second = await call('orvik_open_window',
        {url: location.origin + '/app/starlingkeep/other', label: 'private-e2e'});
    await report({where: 'main', step: 'second', front, second});
  )JS");
  add_page("/app/starlingkeep/panel", R"JS(
    report({where: 'panel', href: location.href, panelUrl: window.__QX_PANEL_URL,
            bootLang: typeof window.__QX_BOOT_LANG, size: [innerWidth, innerHeight]});
  )JS");
  add_page("/app/starlingkeep/other", "report({where: 'other'});");
  auto app = start_on("/app/starlingkeep/open");
  ASSERT_TRUE(app) << app.error();

  EXPECT_EQ(report_where("step", "first")["first"], ok_null());
  const Json panel = report_where("where", "panel");
  EXPECT_EQ(panel["href"], service_url("/app/starlingkeep/panel?n=1"));
  EXPECT_EQ(panel["panelUrl"], service_url("/app/starlingkeep/open"));
  EXPECT_EQ(panel["bootLang"], "undefined");
  EXPECT_EQ(panel["size"], Json::array({480, 360}));
  auto panel_window = find_window(sandbox(), "E2E Panel", 30s);
  ASSERT_TRUE(panel_window) << panel_window.error();
  EXPECT_TRUE(
      eventually([&] { return active_window_title(sandbox()).value_or("") == "E2E Panel"; }));

  ASSERT_TRUE(go(stub(), "refocus"));
  EXPECT_TRUE(
      eventually([&] { return active_window_title(sandbox()).value_or("") == kMainTitle; }));
  ASSERT_TRUE(go(stub(), "second"));
  const Json second = report_where("step", "second");
  EXPECT_EQ(second["front"], ok_null());
  EXPECT_EQ(second["second"], ok_null());
  EXPECT_TRUE(
      eventually([&] { return active_window_title(sandbox()).value_or("") == "E2E Panel"; }));
  auto other = stub().requests("/app/starlingkeep/other");
  ASSERT_TRUE(other) << other.error();
  EXPECT_TRUE(other->empty());  // the existing window kept its page
}

TEST_F(CommandsE2E, OpenAppWindowStartsASecondProcess) {
  add_page("/app/starlingkeep/first", R"JS(
    const r = await call('orvik_open_app_window',
        {url: 'HTTPS://' + location.hostname.toUpperCase() + ':443/app/starlingkeep/second?n=2'});
    await report({where: 'first', r});
  )JS");
  add_page("/app/starlingkeep/second",
           "report({where: 'second', href: location.href, panelUrl: window.__QX_PANEL_URL});");
  auto app = start_on("/app/starlingkeep/first");
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(report_where("where", "first")["r"], ok_null());
  const Json second = report_where("where", "second", 60s);
  EXPECT_EQ(second["href"], service_url("/app/starlingkeep/second?n=2"));
  EXPECT_EQ(second["panelUrl"], service_url("/app/starlingkeep/second?n=2"));
}

TEST_F(CommandsE2E, UpdateInChunksThenInstallAndExit) {
  add_page("/app/starlingkeep/update", R"JS(
    const N = 3 * 1024 * 1024 + 17, CHUNK = 3 * 131072;
    const data = new Uint8Array(N);
    for (let i = 0; i < N; ++i) data[i] = (i * 7 + (i >> 11)) & 255;
    const events = [];
    await ipc.listen('orvik://update-progress', (e) => events.push(JSON.stringify(e.payload)));
    const begin = await call('orvik_update_begin',
                             {filename: 'C:\\Temp\\orvik-update 1.0.1.deb', total: N});
    const received = [];
    for (let off = 0; off < N; off += CHUNK) {
      const part = data.subarray(off, Math.min(N, off + CHUNK));
      let s = '';
      for (let i = 0; i < part.length; i += 0x8000)
        s += String.fromCharCode.apply(null, part.subarray(i, i + 0x8000));
      const r = await call('orvik_update_chunk', {data: btoa(s)});
      received.push(r.ok ? r.value : r.error);
    }
    for (let i = 0; i < 200 && events.length < received.length; ++i) await sleep(50);
    await report({step: 'downloaded', n: N, chunk: CHUNK, begin, received, events});
    await waitGo('install');
    const install = await call('orvik_update_install');
    await report({step: 'install', install});
  )JS");
  auto app = start_on("/app/starlingkeep/update");
  ASSERT_TRUE(app) << app.error();

  const Json downloaded = report_where("step", "downloaded", 60s);
  const std::uint64_t n = downloaded["n"], chunk = downloaded["chunk"];
  const auto file = sandbox().temp_dir() / "orvik-update" / "orvik-update1.0.1.deb";
  EXPECT_EQ(downloaded["begin"], (Json{{"ok", true}, {"value", file.string()}}));
  Json received = Json::array(), events = Json::array();
  for (std::uint64_t got = 0; got < n;) {
    got = std::min(n, got + chunk);
    received.push_back(got);
    const auto percent = static_cast<int>(std::min(100.0, std::round(100.0 * got / n)));
    events.push_back("{\"received\":" + std::to_string(got) + ",\"total\":" + std::to_string(n) +
                     ",\"percent\":" + std::to_string(percent) + "}");
  }
  EXPECT_EQ(downloaded["received"], received);
  EXPECT_EQ(downloaded["events"], events);
  {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), n);
    for (std::uint64_t i = 0; i < n; ++i)
      if (static_cast<unsigned char>(bytes[i]) != ((i * 7 + (i >> 11)) & 255)) {
        ADD_FAILURE() << "byte " << i << " differs";
        break;
      }
  }

  ASSERT_TRUE(go(stub(), "install"));
  auto install = stub().wait_for_report(
      [](const StubReport& r) { return r.json.value("step", "") == "install"; }, 30s);
  ASSERT_TRUE(install) << install.error();
  EXPECT_EQ(install->json["install"], (Json{{"ok", true}, {"value", file.string()}}));
  const auto status = app->wait_for(10s);
  const auto exited_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  ASSERT_TRUE(status) << "still running 10 s after the install";
  EXPECT_TRUE(status->success()) << to_string(*status);
  const auto after = exited_ms - install->time_ms;
  EXPECT_GE(after, 500) << "ended too soon after the install answer";
  EXPECT_LE(after, 4000);
  EXPECT_EQ(sandbox().standin_calls("xdg-open"),
            (std::vector<std::vector<std::string>>{{file.string()}}));
}

}  // namespace
}  // namespace orvik::e2e
