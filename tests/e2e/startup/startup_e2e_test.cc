// The real program at start-up, against the stub service on the real host name: the main
// window, the page globals and the desktop bridge in the real web view, the launcher guard,
// the offline page and the first-argument rule.
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "orvik/build_settings.h"
#include "tests/e2e/startup/x_window.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPanelPath = "/app/starlingkeep";
constexpr std::string_view kEnglishTitle = "Starling Keep";
const std::map<std::string, std::optional<std::string>> kEnglish = {
    {"LANG", "en_US.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};

std::string builtin_start() {
  return service_url(std::string(kPanelPath) + "?standalone=1&sv=1.0.0.17");
}

// A panel page whose first script reports what the page sees before any of its own code runs;
// `reported` is that report's promise (leaving the page earlier would cancel it).
std::string panel_page(std::string_view extra_script = "") {
  return std::string(R"(<!doctype html><html><head><script>
(function () {
  var report = {
    kind: "panel",
    href: location.href,
    panel: window.__QX_PANEL_URL,
    lang: window.__QX_BOOT_LANG,
    installed: window.__ORVIK_DESKTOP_BRIDGE_INSTALLED__,
    desktop: window.__ORVIK_DESKTOP__,
    guard: window.__QX_SCOPE_GUARD__,
    scopeTarget: typeof window.__qxScopeTarget,
    bounce: sessionStorage.getItem("orvik.scope.bounce")
  };
  window.reported = fetch("/__stub/report", {method: "POST", body: JSON.stringify(report)});
})();
</script></head><body style="background:#dfe8f0;font:28px sans-serif"><h1>panel</h1><script>)") +
         std::string(extra_script) + "</script></body></html>";
}

bool is_kind(const StubReport& r, std::string_view kind) {
  return r.json.is_object() && r.json.value("kind", "") == kind;
}

class StartupTest : public E2ETest {
 protected:
  // Waits until the offline page's dark background fills the bottom of the screen (the main
  // window is maximised); false when it does not within `timeout`.
  bool offline_page_shown(std::string_view label, std::chrono::milliseconds timeout = 30s) {
    const auto screen = screen_size(sandbox());
    EXPECT_TRUE(screen) << screen.error();
    if (!screen) return false;
    for (auto until = std::chrono::steady_clock::now() + timeout;
         std::chrono::steady_clock::now() < until;) {
      const auto shot = screenshot(label);
      if (shot.empty()) return false;
      auto pixel = pixel_hex(sandbox(), shot, screen->first / 2, screen->second - 20);
      if (pixel && *pixel == "0B1220") return true;
      std::this_thread::sleep_for(300ms);
    }
    return false;
  }
};

// The web processes the program has started (WebKit's name for them, cut to 15 characters).
std::vector<pid_t> web_processes(pid_t program) {
  std::vector<pid_t> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == program && comm.starts_with("WebKitWebProces")) out.push_back(std::stoi(name));
  }
  return out;
}

TEST_F(StartupTest, MainWindowOpensMaximisedOnTheStartAddressWithItsGlobals) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
  ASSERT_TRUE(
      sandbox().script_reg_output("\r\nHKEY_CURRENT_USER\\Software\\orvik\\Orvik-starlingkeep\r\n"
                                  "    Installer Language    REG_SZ    1065\r\n\r\n"));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();

  auto report =
      stub().wait_for_report([](const StubReport& r) { return is_kind(r, "panel"); }, 60s);
  ASSERT_TRUE(report) << report.error() << "\n" << app->stderr_text();
  EXPECT_EQ(report->json["href"], builtin_start());
  EXPECT_EQ(report->json["panel"], builtin_start());
  EXPECT_EQ(report->json["lang"], "fa");
  EXPECT_EQ(report->json["installed"], true);
  EXPECT_EQ(report->json["desktop"], true);
  EXPECT_EQ(report->json["guard"], true);
  EXPECT_EQ(report->json["scopeTarget"], "function");

  const auto calls = sandbox().standin_calls("reg");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0],
            (std::vector<std::string>{"query", "HKCU\\Software\\orvik\\Orvik-starlingkeep", "/v",
                                      "Installer Language"}));

  auto window = find_window(sandbox(), kEnglishTitle, 20s);
  ASSERT_TRUE(window) << window.error();
  const auto screen = screen_size(sandbox());
  ASSERT_TRUE(screen) << screen.error();
  EXPECT_NE(window->state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << window->state;
  EXPECT_NE(window->state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << window->state;
  EXPECT_EQ(window->width, screen->first);
  EXPECT_GT(window->width, 1280);
  screenshot("main-window");
  EXPECT_TRUE(app->running()) << app->stderr_text();
}

TEST_F(StartupTest, PersianInterfaceGetsThePersianTitleAndNoLanguageIsTwoQuotes) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
  auto app = start(PROGRAM, {.env = {{"LANG", "fa_IR.UTF-8"}, {"LC_ALL", std::nullopt}}});
  ASSERT_TRUE(app) << app.error();
  auto report =
      stub().wait_for_report([](const StubReport& r) { return is_kind(r, "panel"); }, 60s);
  ASSERT_TRUE(report) << report.error() << "\n" << app->stderr_text();
  EXPECT_EQ(report->json["lang"], "");  // the stand-in "reg" finds no key
  auto window = find_window(sandbox(), "نگهبان سار", 20s);
  EXPECT_TRUE(window) << window.error();
}

TEST_F(StartupTest, FirstArgumentIsTheStartAddressOnlyWhenHttpsOnTheServiceHost) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
  ASSERT_TRUE(stub().add_page("/app/other", panel_page()));
  ASSERT_TRUE(stub().add_page("/app/other", panel_page(), harness_env().foreign_host));
  const std::string other = service_url("/app/other?x=1&y=%7e");
  struct Case {
    std::string argument, expected;
  };
  const std::array cases = {
      Case{other, other},
      Case{"http://" + std::string(build::kServiceHost) + "/app/other", builtin_start()},
      Case{foreign_url("/app/other"), builtin_start()},
      Case{"--orvik-signout=1", builtin_start()},
  };
  std::size_t seen = 0;
  for (const auto& [argument, expected] : cases) {
    SCOPED_TRACE(argument);
    auto app = start(PROGRAM, {.args = {argument}, .env = kEnglish});
    ASSERT_TRUE(app) << app.error();
    auto report = stub().wait_for_report(60s, seen);
    ASSERT_TRUE(report) << report.error() << "\n" << app->stderr_text();
    ++seen;
    EXPECT_EQ(report->json["href"], expected);
    EXPECT_EQ(report->json["panel"], expected);  // exactly as written: %7e stays lower case
    app->kill();
  }
}

TEST_F(StartupTest, LauncherArrivalBouncesBackWithTheCounterInSessionStorage) {
  // The panel sends the window to the launcher once; the guard brings it back.
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page(R"(
if (!sessionStorage.getItem("went")) {
  sessionStorage.setItem("went", "1");
  reported.finally(function () { location.href = "/"; });
}
)")));
  ASSERT_TRUE(stub().add_page("/", "<!doctype html><p>launcher</p>"));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();

  auto first = stub().wait_for_report(60s, 0);
  ASSERT_TRUE(first) << first.error() << "\n" << app->stderr_text();
  EXPECT_TRUE(first->json["bounce"].is_null());
  auto second = stub().wait_for_report(30s, 1);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->json["href"], builtin_start());
  const auto counter = nlohmann::json::parse(second->json["bounce"].get<std::string>());
  EXPECT_EQ(counter["n"], 1);
  EXPECT_TRUE(counter["t"].is_number());
  EXPECT_EQ(counter.begin().key(), "n");  // written in the order n, t

  auto launcher = stub().wait_for_request("/", 10s);
  EXPECT_TRUE(launcher) << launcher.error();
}

TEST_F(StartupTest, FullSessionStorageSendsTheCountThroughTheAddress) {
  // The panel fills its origin's session storage to the last byte before leaving for the
  // launcher, so the guard cannot write its counter there and counts in "qxb" instead.
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page(R"(
if (!sessionStorage.getItem("went")) {
  sessionStorage.setItem("went", "1");
  var key = 0;
  for (var size = 1 << 20; size >= 1; ) {
    try { sessionStorage.setItem("fill" + key++, "x".repeat(size)); } catch (e) { size >>= 1; }
  }
  reported.finally(function () { location.href = "/"; });
}
)")));
  ASSERT_TRUE(stub().add_page("/", "<!doctype html><p>launcher</p>"));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto first = stub().wait_for_report(60s, 0);
  ASSERT_TRUE(first) << first.error() << "\n" << app->stderr_text();
  auto second = stub().wait_for_report(30s, 1);
  ASSERT_TRUE(second) << second.error() << "\n" << app->stderr_text();
  EXPECT_EQ(second->json["href"], builtin_start() + "&qxb=1");
  EXPECT_TRUE(second->json["bounce"].is_null());
}

TEST_F(StartupTest, NoGuardInAnEmbeddedFrame) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page(R"(
var f = document.createElement("iframe"); f.src = "/"; document.body.appendChild(f);
)")));
  ASSERT_TRUE(stub().add_page("/", R"(<!doctype html><script>
fetch("/__stub/report", {method: "POST", body: JSON.stringify({
  kind: "frame", guard: window.__QX_SCOPE_GUARD__ === true, panel: window.__QX_PANEL_URL || "",
  top: window.top === window})});
</script>)"));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto frame = stub().wait_for_report([](const StubReport& r) { return is_kind(r, "frame"); }, 60s);
  ASSERT_TRUE(frame) << frame.error() << "\n" << app->stderr_text();
  EXPECT_EQ(frame->json["top"], false);
  EXPECT_EQ(frame->json["guard"], false);  // the scripts run in the main frame only
  EXPECT_EQ(frame->json["panel"], "");
  std::this_thread::sleep_for(2s);  // a bounce, were there one, would load the panel again
  auto panels = stub().requests(kPanelPath);
  ASSERT_TRUE(panels) << panels.error();
  EXPECT_EQ(panels->size(), 1u);
}

TEST_F(StartupTest, SpeechBridgeAnswersAPingThroughTheShell) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page(R"(
addEventListener("message", function (e) {
  if (e.data && e.data.type === "orvik.tts.pong")
    fetch("/__stub/report", {method: "POST", body: JSON.stringify({kind: "pong", origin: e.origin})});
});
window.postMessage({type: "orvik.tts.ping"}, "*");
)")));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto pong = stub().wait_for_report([](const StubReport& r) { return is_kind(r, "pong"); }, 60s);
  ASSERT_TRUE(pong) << pong.error() << "\n" << app->stderr_text();
  EXPECT_EQ(pong->json["origin"], service_url(""));
}

TEST_F(StartupTest, OfflinePageShowsAndReturnsWhenTheServiceComesBack) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto window = find_window(sandbox(), kEnglishTitle, 30s);
  ASSERT_TRUE(window) << window.error() << "\n" << app->stderr_text();
  const auto screen = screen_size(sandbox());
  ASSERT_TRUE(screen) << screen.error();

  // The offline page's dark background fills the window: neither WebKit's own error page nor
  // an empty view looks like that.
  std::string colour;
  std::filesystem::path shot;
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until;) {
    shot = screenshot("offline-page");
    ASSERT_FALSE(shot.empty());
    auto pixel = pixel_hex(sandbox(), shot, screen->first / 2, screen->second - 20);
    ASSERT_TRUE(pixel) << pixel.error();
    colour = *pixel;
    if (colour == "0B1220") break;
    std::this_thread::sleep_for(500ms);  // waiting for the failed load to show the page
  }
  EXPECT_EQ(colour, "0B1220") << "screenshot: " << shot;

  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Accept));
  const auto back = std::chrono::steady_clock::now();
  auto report =
      stub().wait_for_report([](const StubReport& r) { return is_kind(r, "panel"); }, 20s);
  ASSERT_TRUE(report) << report.error() << "\n" << app->stderr_text();
  EXPECT_LE(std::chrono::steady_clock::now() - back, 11500ms);  // one retry interval and a margin
  EXPECT_EQ(report->json["href"], builtin_start());
  screenshot("back-on-the-panel");
}

TEST_F(StartupTest, AnErrorAnswerShowsTheOfflinePageUntilThePanelAnswers) {
  // What the platform counts as a failed navigation: the service's error answers, and a port
  // the web may not use, which WebKit refuses itself (here the start address redirects there).
  const std::string blocked = "https://" + std::string(build::kServiceHost) + ":25/app/x";
  struct Case {
    std::string_view name;
    StubReply first;  // the start address's answer until the service is back
  };
  const Case cases[] = {
      {"404", StubReply{.status = 404, .body = "<p>not here</p>", .content_type = "text/html"}},
      {"500", StubReply{.status = 500, .body = "<p>broken</p>", .content_type = "text/html"}},
      {"503", StubReply{.status = 503, .body = "<p>down</p>", .content_type = "text/html"}},
      {"blocked port", StubReply{.status = 302, .headers = {{"Location", blocked}}}},
  };
  for (const auto& [name, first] : cases) {
    SCOPED_TRACE(std::string(name));
    ASSERT_TRUE(stub().reset());
    ASSERT_TRUE(stub().script(kPanelPath, first));
    auto app = start(PROGRAM, {.env = kEnglish});
    ASSERT_TRUE(app) << app.error();
    ASSERT_TRUE(find_window(sandbox(), kEnglishTitle, 30s));
    EXPECT_TRUE(offline_page_shown("offline-" + std::string(name))) << app->stderr_text();
    // The service answers again: the next retry (within 10 s) brings the panel back.
    ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
    auto back =
        stub().wait_for_report([](const StubReport& r) { return is_kind(r, "panel"); }, 25s);
    ASSERT_TRUE(back) << back.error() << "\n" << app->stderr_text();
    EXPECT_EQ(back->json["href"], builtin_start());
    (void)app->kill();
  }
}

TEST_F(StartupTest, ACrashedPageReloadsThenShowsTheOfflinePageThenRecovers) {
  ASSERT_TRUE(stub().add_page(kPanelPath, panel_page()));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto first = stub().wait_for_report(60s, 0);
  ASSERT_TRUE(first) << first.error() << "\n" << app->stderr_text();
  const auto kill_web_processes = [&] {
    const auto pids = web_processes(app->pid());
    EXPECT_FALSE(pids.empty()) << "no web process found";
    for (pid_t pid : pids) ::kill(pid, SIGKILL);
  };

  // Once: the page is loaded again.
  kill_web_processes();
  auto reloaded = stub().wait_for_report(30s, first->index + 1);
  ASSERT_TRUE(reloaded) << reloaded.error() << "\n" << app->stderr_text();
  EXPECT_EQ(reloaded->json["href"], builtin_start());

  // Again within 10 s: the offline page, whose retry brings the panel back.
  kill_web_processes();
  EXPECT_TRUE(offline_page_shown("offline-after-crash")) << app->stderr_text();
  auto recovered = stub().wait_for_report(25s, reloaded->index + 1);
  ASSERT_TRUE(recovered) << recovered.error() << "\n" << app->stderr_text();
  EXPECT_EQ(recovered->json["href"], builtin_start());
  EXPECT_TRUE(app->running());
}

TEST_F(StartupTest, AFailedNavigationElsewhereRetriesTheStartAddress) {
  // The panel navigates to a port where nothing listens (2, which the web does not block); the
  // offline page retries the start address, not the failed one.
  const std::string dead = "https://" + std::string(build::kServiceHost) + ":2/app/x";
  ASSERT_TRUE(stub().add_page(
      kPanelPath,
      panel_page("if (!sessionStorage.getItem('went')) { sessionStorage.setItem('went', '1'); "
                 "reported.finally(function () { location.href = " +
                 nlohmann::json(dead).dump() + "; }); }")));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto first = stub().wait_for_report(60s, 0);
  ASSERT_TRUE(first) << first.error() << "\n" << app->stderr_text();
  auto again = stub().wait_for_report(25s, 1);
  ASSERT_TRUE(again) << again.error() << "\n" << app->stderr_text();
  EXPECT_EQ(again->json["href"], builtin_start());
}

}  // namespace
}  // namespace orvik::e2e
