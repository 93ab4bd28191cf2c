// The setup step's sign-in steps over a fake application: the start-up hand-off before the main
// window, and the sign-out watch on the main window only while the switch is on.
#include <gtest/gtest.h>

#include <thread>

#include "src/main/desktop_state.h"
#include "src/main/setup_app.h"
#include "src/signin/signout_watch.h"
#include "tests/unit/src/signin/scaffold.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::signin {
namespace {

using namespace std::chrono_literals;
using signin_test::SigninSandbox;
using signin_test::stderr_lines_of;

const std::string kStart = "https://panel.example/app/starlingkeep?x=1";
const std::string kWipe = "[orvik-signin] " + std::string(kSignedOutElsewhereLine);

// What the sign-in asked of the web view (the offline page's set-up left out).
std::vector<std::string> wipes(const fakes::FakeApp& app) {
  std::vector<std::string> out;
  for (auto& call : app.fake_window("main")->fake_webview()->calls())
    if (call.starts_with("clear_all_browsing_data") || call.starts_with("navigate "))
      out.push_back(call);
  return out;
}

class SetupSignin : public ::testing::Test {
 protected:
  SetupSignin() {
    shell::AppContext context;
    context.config.identifier = "io.orvik.desktop.starlingkeep";
    app_.set_context(std::move(context));
  }
  SigninSandbox sandbox_;
  orvik::test::ScopedEnv no_reg_{"PATH", "/nonexistent"};
  main::DesktopState desktop_{kStart};  // outlives the application, whose end joins the watcher
  SignoutBaseline& signout_baseline = desktop_.signout_baseline;
  fakes::FakeApp app_;
};

TEST_F(SetupSignin, HandoffFirstThenTheWatchOnTheStartAddress) {
  sandbox_.write_stamp(300);
  signout_baseline.store(0);
  const auto lines = stderr_lines_of([&] {
    ASSERT_TRUE(main::setup_app(app_, desktop_, "t").has_value());
    const auto created = app_.created_windows();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].url, kStart);        // the hand-off found no store
    EXPECT_EQ(signout_baseline.load(), 300);  // the stamp of before this start is not news

    const auto window = app_.fake_window("main");
    window->fire(shell::WindowEventKind::focused);
    EXPECT_TRUE(wipes(app_).empty());
    sandbox_.write_stamp(301);
    window->fire(shell::WindowEventKind::focused);
    EXPECT_EQ(signout_baseline.load(), 301);
    // And the thread, without any event.
    sandbox_.write_stamp(302);
    EXPECT_TRUE(signin_test::eventually([&] { return signout_baseline.load() == 302; }, 4s));
    window->fake_webview()->fail_url_query("the window has been destroyed");
    std::this_thread::sleep_for(kSignoutWatchInterval + 300ms);  // the thread ends
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"[orvik-signin] start: own sign-in (no-vault)", kWipe,
                                             kWipe}));
  EXPECT_EQ(wipes(app_),
            (std::vector<std::string>{"clear_all_browsing_data", "navigate " + kStart,
                                      "clear_all_browsing_data", "navigate " + kStart}));
}

TEST_F(SetupSignin, SwitchedOffNoWatch) {
  orvik::test::ScopedEnv off("ORVIK_SHARED_SIGNIN", "0");
  signout_baseline.store(0);
  const auto lines = stderr_lines_of([&] {
    ASSERT_TRUE(main::setup_app(app_, desktop_, "t").has_value());
    sandbox_.write_stamp(400);
    app_.fake_window("main")->fire(shell::WindowEventKind::focused);
    std::this_thread::sleep_for(kSignoutWatchInterval + 300ms);  // a watcher would have looked
  });
  EXPECT_EQ(lines, std::vector<std::string>{"[orvik-signin] start: off"});
  EXPECT_EQ(signout_baseline.load(), 0);
  EXPECT_TRUE(wipes(app_).empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.dir() / "device.lock"));
}

}  // namespace
}  // namespace orvik::signin
