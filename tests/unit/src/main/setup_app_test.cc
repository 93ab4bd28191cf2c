// The setup step over a fake application: the update slot, the main window's settings and
// script, the local page case, the offline page and the failures.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orvik/build_settings.h"
#include "page-scripts/desktop_bridge.h"
#include "src/main/desktop_state.h"
#include "src/main/init_script.h"
#include "src/main/setup_app.h"
#include "src/main/window_title.h"
#include "tests/unit/support/fake_app.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::main {
namespace {

// The setup step on a program state of its own, which lives as long as the test's application
// may need it.
std::expected<void, std::string> run_setup(shell::App& app, std::string title, std::string start) {
  // The vector is static, so each state outlives this call. It holds pointers because growing the
  // vector would otherwise move states that an earlier application still refers to.
  static std::vector<std::unique_ptr<DesktopState>> states;
  // The start address reaches setup_app through the state and not as an argument of its own.
  states.push_back(std::make_unique<DesktopState>(std::move(start)));
  return setup_app(app, *states.back(), std::move(title));
}

// The query holds an "&", which lets the offline page test see that it is escaped in the page.
const std::string kStart =
    "https://" + std::string(build::kServiceHost) + "/app/starlingkeep?standalone=1&sv=1.0.0.17";

TEST(InitScript, GlobalLinesThenTheBridgeScript) {
  EXPECT_EQ(global_line("__X", "a\"b"), "window.__X=\"a\\\"b\";\n");
  // The two globals stand before the bridge script, so they are set by the time it runs. The "&"
  // stays as it is in this script, unlike in the offline page's literal.
  EXPECT_EQ(init_script("https://h/p?a=1&b=2", "fa"),
            "window.__QX_PANEL_URL=\"https://h/p?a=1&b=2\";\nwindow.__QX_BOOT_LANG=\"fa\";\n" +
                std::string(page_scripts::desktop_bridge_script()));
  // Empty values still produce both lines, so the globals are defined as empty strings and not
  // left undefined.
  EXPECT_TRUE(init_script("", "").starts_with(
      "window.__QX_PANEL_URL=\"\";\nwindow.__QX_BOOT_LANG=\"\";\n"));
}

TEST(BridgeScript, IsEmbeddedWithTheEcosystemDomain) {
  const std::string_view script = page_scripts::desktop_bridge_script();
  EXPECT_NE(script.find("var ECOSYSTEM_DOMAIN = \"" + std::string(build::kDomain) + "\";"),
            std::string_view::npos);
  // A leftover placeholder would mean the domain was not filled in when the script was embedded.
  EXPECT_EQ(script.find("@ORVIK_DOMAIN@"), std::string_view::npos);
  // The closing of the outer function must be the very end, which catches a script that was cut
  // short.
  EXPECT_TRUE(script.ends_with("})();\n"));
}

TEST(MainTarget, HttpTestIsOnTheFirstFourBytes) {
  struct Case {
    std::string_view address;
    bool local;
  };
  constexpr std::array cases = {
      Case{"https://h/app/p", false},
      Case{"http://h/app/p", false},
      Case{"httpx://h/", false},
      Case{"", true},
      Case{"htt", true},
      Case{"ftp://h/", true},
      Case{"HTTPS://h/", true},
      Case{"index.html", true},
      Case{" https://h/", true},
  };
  for (const auto& [address, local] : cases) {
    const auto target = main_target(address);
    ASSERT_TRUE(target.has_value()) << address;
    EXPECT_EQ(target->local, local) << address;
    if (local) {
      EXPECT_EQ(target->url, "index.html");
    }
  }
  // These pass the test on the first four bytes but do not parse. The result is an error, not a
  // fall back to the local page.
  EXPECT_FALSE(main_target("http://").has_value());
  EXPECT_FALSE(main_target("https://a b/").has_value());
}

class SetupApp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write_program("reg", "echo '    Installer Language    REG_SZ    1065'\n");
    const char* path = ::getenv("PATH");
    // The value is copied at once because the pointer from getenv may not survive the setenv that
    // follows. A missing PATH is kept as an empty string.
    saved_path_ = path ? path : "";
    ::setenv("PATH", (dir_.path().string() + ":" + saved_path_).c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "en_US.UTF-8", 1);
    // The shared sign-in's steps are tested with the sign-in shell's own tests.
    ::setenv("ORVIK_SHARED_SIGNIN", "0", 1);

    shell::AppContext context;
    context.config.product_name = "Orvik-starlingkeep";
    context.config.identifier = "io.orvik.desktop.starlingkeep";
    app_.set_context(std::move(context));
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("ORVIK_SHARED_SIGNIN");
  }

  test::TempDir dir_;
  std::string saved_path_;
  fakes::FakeApp app_;
};

TEST_F(SetupApp, OpensTheMaximisedMainWindowWithItsScript) {
  // The title is passed in and must reach the window unchanged; the offline page test shows that
  // the page does not reuse it.
  ASSERT_TRUE(run_setup(app_, "Given Title", kStart).has_value());
  const auto created = app_.created_windows();
  ASSERT_EQ(created.size(), 1u);
  const shell::WindowSettings& s = created[0];
  EXPECT_EQ(s.label, "main");
  EXPECT_EQ(s.title, "Given Title");
  EXPECT_EQ(s.url, kStart);
  EXPECT_FALSE(s.local);
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 800);
  EXPECT_EQ(s.min_inner_size, (std::pair{480.0, 360.0}));
  EXPECT_EQ(s.max_inner_size, std::nullopt);
  EXPECT_TRUE(s.maximized && s.visible && s.decorations && s.focused && s.resizable &&
              s.minimizable && s.maximizable && s.closable);
  EXPECT_FALSE(s.transparent || s.always_on_top || s.center || s.fullscreen);
  // The script gets "fa" although LANG is set to English, so the boot language is not taken from
  // LANG.
  EXPECT_EQ(s.init_script, init_script(kStart, "fa"));
}

TEST_F(SetupApp, LeavesTheUpdateSlotAsItIs) {
  // setup_app is called directly here, because run_setup keeps its state to itself and the slot
  // has to be inspected afterwards.
  DesktopState desktop(kStart);
  EXPECT_FALSE(desktop.update_slot.path.has_value());  // empty from the start
  // The 7 is only a marker: a setup step that reset the slot would lose it.
  desktop.update_slot.total = 7;
  ASSERT_TRUE(setup_app(app_, desktop, "t").has_value());
  EXPECT_EQ(desktop.update_slot.total, 7u);
  EXPECT_FALSE(desktop.update_slot.path.has_value());
}

TEST_F(SetupApp, OfflinePageRetriesTheStartAddressWithAFreshTitle) {
  ASSERT_TRUE(run_setup(app_, "Given Title", kStart).has_value());
  const auto webview = app_.fake_window("main")->fake_webview();
  EXPECT_EQ(webview->builtin_error_page_enabled(), false);
  webview->complete_navigation({.is_success = false, .web_error_status = 13});
  const std::string shown = webview->calls().back();
  // The page carries kEnglishTitle and not "Given Title", so its title is worked out anew and not
  // taken from the argument.
  EXPECT_NE(shown.find("<title>" + std::string(kEnglishTitle) + "</title>"), std::string::npos);
  EXPECT_NE(shown.find("standalone=1\\u0026sv=1.0.0.17\""), std::string::npos);
}

TEST_F(SetupApp, AnAddressNotBeginningWithHttpOpensTheLocalPage) {
  for (const std::string start : {"", "orvik-asset://x/", "HTTPS://SOMEWHERE/app/p"}) {
    // Each pass has an application of its own, so the count of one created window holds every
    // time.
    fakes::FakeApp app;
    shell::AppContext context;
    context.config.identifier = "io.orvik.desktop.starlingkeep";
    app.set_context(std::move(context));
    ASSERT_TRUE(run_setup(app, "t", start).has_value());
    const auto created = app.created_windows();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(created[0].local);
    EXPECT_EQ(created[0].url, "index.html");
    // The script still receives the start address as it was given, even though the window opens
    // index.html.
    EXPECT_TRUE(created[0].init_script.starts_with(global_line("__QX_PANEL_URL", start)));
    // No value means the setting was never touched: the offline page is not attached to a local
    // page.
    EXPECT_EQ(app.fake_window("main")->fake_webview()->builtin_error_page_enabled(), std::nullopt);
  }
}

TEST_F(SetupApp, WindowCreationFailureIsTheStepsError) {
  // The failure text has to come back unchanged as the error of the setup step.
  app_.fail_create_window("no display");
  const auto result = run_setup(app_, "t", kStart);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "no display");
}

// EXPECT_DEATH runs the call in a child process, so the test program itself goes on. The leading
// line break in the pattern demands an earlier line of output, and the "\n$" of the first pattern
// makes the message the last thing written.
TEST_F(SetupApp, UnparsableHttpAddressEndsStartUp) {
  // The start-up sign-in line comes first: the address is checked after the hand-off.
  EXPECT_DEATH((void)run_setup(app_, "t", "http://"), "\ninvalid start address: .+\n$");
  EXPECT_DEATH((void)run_setup(app_, "t", "https://bad host/"), "\ninvalid start address: ");
}

}  // namespace
}  // namespace orvik::main
