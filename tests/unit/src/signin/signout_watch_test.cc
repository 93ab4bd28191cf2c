// The sign-out watch over a fake main window: when a check acts and what it asks of the web
// view, what it answers (whether to keep watching), the focus handler, and the thread's end.
#include "src/signin/signout_watch.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/unit/src/signin/scaffold.h"
#include "tests/unit/support/fake_app.h"
#include "tests/unit/support/fake_window.h"

namespace orvik::signin {
namespace {

// The baseline of the process these tests stand for.
SignoutBaseline signout_baseline{0};

using namespace std::chrono_literals;
using signin_test::SigninSandbox;
using signin_test::stderr_lines_of;

// Both the address handed to the watch and the tail of the expected "navigate " entry, so one
// constant ties what goes in to what must come out.
const std::string kStart = "https://panel.example/app/starlingkeep?x=1";
const std::string kWipeLine = "[orvik-signin] " + std::string(kSignedOutElsewhereLine);

// One row sets the stored stamp against the baseline. Only a stamp strictly greater than the
// baseline may act: 2000 over 1000 does, 1000 over 1000 does not.
struct CheckCase {
  std::string_view name;
  std::optional<std::int64_t> stamp;  // nothing: no stamp file
  std::int64_t baseline;
  bool acts;
};

TEST(SignoutWatch, ActsOnlyOnANewerStamp) {
  constexpr std::array cases = {
      CheckCase{"newer", 2000, 1000, true},
      CheckCase{"newer than none seen", 5, 0, true},
      CheckCase{"negative baseline", -3, -10, true},
      CheckCase{"equal", 1000, 1000, false},
      CheckCase{"older (clock behind)", 900, 1000, false},
      CheckCase{"no stamp file", std::nullopt, 1000, false},
      CheckCase{"no stamp file, nothing seen", std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sandbox for each row, so that the rows without a stamp do not find the file of an
    // earlier one.
    SigninSandbox sandbox;
    if (c.stamp) sandbox.write_stamp(*c.stamp);
    signout_baseline.store(c.baseline);
    // The window starts somewhere other than kStart, so a navigation to kStart cannot be mistaken
    // for the address it already showed.
    fakes::FakeWindow window("main", "https://panel.example/app/signed-in");
    bool keep = false;
    const auto lines =
        stderr_lines_of([&] { keep = on_signed_out_elsewhere(window, kStart, signout_baseline); });
    // True in the idle rows as well: the answer says whether to keep watching, not whether the
    // check acted.
    EXPECT_TRUE(keep);
    if (c.acts) {
      // Acting moves the baseline up to the stamp, for example from -10 to -3, which is what keeps
      // the next check from acting on the same stamp.
      EXPECT_EQ(signout_baseline.load(), *c.stamp);
      EXPECT_EQ(lines, std::vector<std::string>{kWipeLine});
      // The comparison covers the order too: the data is cleared before the start page is loaded
      // again.
      EXPECT_EQ(window.fake_webview()->calls(),
                (std::vector<std::string>{"clear_all_browsing_data", "navigate " + kStart}));
    } else {
      EXPECT_EQ(signout_baseline.load(), c.baseline);
      EXPECT_TRUE(lines.empty());
      EXPECT_TRUE(window.fake_webview()->calls().empty());
    }
  }
}

TEST(SignoutWatch, AnswersWhetherTheWindowIsStillThere) {
  struct Case {
    std::string_view name;
    bool newer;
    std::string_view address;
    std::string_view failing;  // web view operation that fails
    bool keep;
    // Holds successful operations only, because the fake web view does not record one that it
    // fails. That is why the row whose clearing fails lists just the navigation.
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"nothing new, window gone", false, kStart, "url", false, {}},
      {"navigation refused", true, kStart, "navigate", false, {"clear_all_browsing_data"}},
      {"clearing fails, still navigates",
       true,
       kStart,
       "clear_all_browsing_data",
       true,
       {"navigate " + kStart}},
      // An address that does not parse: no navigation, the address query decides.
      {"bad address", true, "https://bad host/", "", true, {"clear_all_browsing_data"}},
      {"bad address, window gone",
       true,
       "https://bad host/",
       "url",
       false,
       {"clear_all_browsing_data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SigninSandbox sandbox;
    sandbox.write_stamp(50);
    // Against the stamp of 50, a baseline of 10 makes the check act and one of 50 leaves it
    // nothing new.
    signout_baseline.store(c.newer ? 10 : 50);
    fakes::FakeWindow window("main", "https://panel.example/");
    // The address query has a switch of its own. The web view's url() does not look at the
    // failures set through fail().
    if (c.failing == "url") {
      window.fake_webview()->fail_url_query("the window has been destroyed");
    } else if (!c.failing.empty()) {
      window.fake_webview()->fail(std::string(c.failing), "refused");
    }
    // Starts as the opposite of the expected answer, so the test fails if the call never assigns
    // it.
    bool keep = !c.keep;
    (void)stderr_lines_of(
        [&] { keep = on_signed_out_elsewhere(window, c.address, signout_baseline); });
    EXPECT_EQ(keep, c.keep);
    EXPECT_EQ(window.fake_webview()->calls(), c.calls);
    // Holds for every row: the newer ones go from 10 to 50 even when clearing or navigating fails,
    // so a failed action is not tried again for the same stamp.
    EXPECT_EQ(signout_baseline.load(), 50);
  }
}

TEST(SignoutWatch, FocusGainedRechecksOtherEventsDoNot) {
  SigninSandbox sandbox;
  signout_baseline.store(0);
  auto window = std::make_shared<fakes::FakeWindow>("main", "https://panel.example/");
  ASSERT_TRUE(window->on_event([](shell::Window& w, const shell::WindowEvent& e) {
    focus_signin_recheck(w, e, kStart, signout_baseline);
  }));
  // Written before the other events are fired, so that each of them has a newer stamp (70 over 0)
  // it could wrongly act on.
  sandbox.write_stamp(70);
  const auto lines = stderr_lines_of([&] {
    for (auto kind : {shell::WindowEventKind::unfocused, shell::WindowEventKind::resized,
                      shell::WindowEventKind::moved, shell::WindowEventKind::close_requested})
      window->fire(kind);
    // Has to come before the first focus event, which fills the list.
    EXPECT_TRUE(window->fake_webview()->calls().empty());
    window->fire(shell::WindowEventKind::focused);
    window->fire(shell::WindowEventKind::focused);  // the stamp is seen now: nothing more
  });
  EXPECT_EQ(lines, std::vector<std::string>{kWipeLine});
  EXPECT_EQ(window->fake_webview()->calls(),
            (std::vector<std::string>{"clear_all_browsing_data", "navigate " + kStart}));
  EXPECT_EQ(signout_baseline.load(), 70);
}

TEST(SignoutWatch, WatcherActsOnceAndEndsWhenTheWindowIsGone) {
  SigninSandbox sandbox;
  signout_baseline.store(0);
  auto window = std::make_shared<fakes::FakeWindow>("main", "https://panel.example/");
  std::atomic<bool> ended = false;
  sandbox.write_stamp(80);
  const auto lines = stderr_lines_of([&] {
    // The lambda's copy of the pointer keeps the window alive, so this watcher can end only
    // through the failing address query. The empty stop token can never request a stop.
    std::thread([&ended, window] {
      signin_watcher(window, kStart, signout_baseline, std::stop_token{}, 20ms);
      ended = true;
    }).detach();
    EXPECT_TRUE(signin_test::eventually([&] { return signout_baseline.load() == 80; }));
    std::this_thread::sleep_for(200ms);  // about ten more checks, none of which acts
    EXPECT_FALSE(ended.load());
    window->fake_webview()->fail_url_query("the window has been destroyed");
    // The detached thread writes to a local of this test, so the test waits for its end before
    // that local goes away.
    EXPECT_TRUE(signin_test::eventually([&] { return ended.load(); }));
  });
  EXPECT_EQ(lines, std::vector<std::string>{kWipeLine});
  EXPECT_EQ(window->fake_webview()->calls(),
            (std::vector<std::string>{"clear_all_browsing_data", "navigate " + kStart}));
}

TEST(SignoutWatch, WatcherEndsWhenTheWindowIsReleased) {
  SigninSandbox sandbox;
  auto window = std::make_shared<fakes::FakeWindow>("main", "https://panel.example/");
  std::atomic<bool> ended = false;
  // The thread gets only a weak pointer. With a strong one, the reset below would not release the
  // window and the watcher would go on.
  std::thread([&ended, weak = std::weak_ptr<shell::Window>(window)] {
    signin_watcher(weak, kStart, signout_baseline, std::stop_token{}, 20ms);
    ended = true;
  }).detach();
  // Long enough for several 20 ms intervals, which shows that the watcher does not end while the
  // window exists.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(ended.load());
  window.reset();
  EXPECT_TRUE(signin_test::eventually([&] { return ended.load(); }));
}

TEST(SignoutWatch, InstalledWatchUsesTheStartAddress) {
  SigninSandbox sandbox;
  signout_baseline.store(0);
  auto window = std::make_shared<fakes::FakeWindow>("main", "https://panel.example/handoff");
  fakes::FakeApp app;
  const auto lines = stderr_lines_of([&] {
    install_signout_watch(app, window, kStart, signout_baseline);
    sandbox.write_stamp(90);
    // The thread's first check comes 1.5 s after its start.
    EXPECT_TRUE(signin_test::eventually([&] { return signout_baseline.load() == 90; }, 4s));
    // One above the stamp already seen, so it counts as newer and a second round of clearing and
    // navigation is due.
    sandbox.write_stamp(91);
    window->fire(shell::WindowEventKind::focused);
    // Read without waiting, unlike the stamp of 90: the focus handler has to do its work before
    // fire() returns.
    EXPECT_EQ(signout_baseline.load(), 91);
    window->fake_webview()->fail_url_query("the window has been destroyed");
    // The thread ends at its next check; it must not outlive this test's sign-in directory.
    std::this_thread::sleep_for(kSignoutWatchInterval + 300ms);
  });
  // One line for each stamp: 90, found by the thread, and 91, found on focus.
  EXPECT_EQ(lines, (std::vector<std::string>{kWipeLine, kWipeLine}));
  EXPECT_EQ(window->fake_webview()->calls(),
            (std::vector<std::string>{"clear_all_browsing_data", "navigate " + kStart,
                                      "clear_all_browsing_data", "navigate " + kStart}));
}

}  // namespace
}  // namespace orvik::signin
