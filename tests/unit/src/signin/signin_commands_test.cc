// The sign-in commands through the real dispatcher over fake windows, and their bodies with a
// run time that drops their work: the order of the checks (inputs, own page, switch), the codes
// that come before any exchange with the service, the log lines, and what forget-here does to
// its window. The exchanges with the service and the real store are met end to end.
#include "src/signin/signin_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "src/main/start_address.h"
#include "src/signin/signout_watch.h"
#include "tests/unit/src/main/command_call.h"
#include "tests/unit/src/signin/scaffold.h"
#include "tests/unit/support/fake_app.h"

namespace orvik::signin {
namespace {

// The calls go through the program's dispatcher, on the baseline of the state it is given.
SignoutBaseline& signout_baseline = main::test::default_desktop().signout_baseline;

using namespace std::chrono_literals;
using main::builtin_start_address;
using main::test::text_of;
using shell::Json;
using signin_test::SigninSandbox;
using signin_test::stderr_lines_of;

// Without a newline, because the captured lines have lost theirs in getline.
std::string log_line(std::string_view message) { return "[orvik-signin] " + std::string(message); }

class SigninCommands : public ::testing::Test {
 protected:
  // Both windows start on the same address, so where their answers differ, the window's label is
  // the reason.
  SigninCommands()
      : main_(app_.add_window("main", builtin_start_address())),
        panel_(app_.add_window("orvik-battle-1", builtin_start_address())) {}

  // The call's settlement, and the sign-in lines written until it came.
  std::pair<std::string, std::vector<std::string>> call(std::string command, Json args,
                                                        std::shared_ptr<shell::Window> window) {
    std::string result;
    // The settlement is taken inside the captured block, so the lines belong to this one call and
    // to nothing after it.
    auto lines = stderr_lines_of([&] {
      const auto dispatched =
          main::test::dispatch(std::move(command), std::move(args), window, &app_);
      // A command the dispatcher doesn't know gives a text of its own, which can't pass for an
      // empty or refused result.
      result = dispatched.handled ? text_of(dispatched.result) : "(not handled)";
    });
    return {result, lines};
  }

  // Declared before the application, so the environment is in place when the windows are made and
  // is restored only after they are gone.
  SigninSandbox sandbox_;
  fakes::FakeApp app_;
  std::shared_ptr<fakes::FakeWindow> main_, panel_;
};

// The switch is off throughout, and each case fails as many checks as it can, so the answer shows
// which check came first. Mint from the panel without `access` breaks all three and gets the input
// error; with `access` it gets "no", the own-page answer; from the main window it gets the
// switch's plain false.
TEST_F(SigninCommands, InputsThenOwnPageThenSwitch) {
  orvik::test::ScopedEnv off("ORVIK_SHARED_SIGNIN", "0");
  const std::string missing_access =
      "invalid args `access` for command `orvik_signin_mint`: command orvik_signin_mint missing "
      "required key access";
  struct Case {
    std::string command;
    Json args;
    bool from_panel;
    std::string result;
  };
  // The key `ACCESS` counts as missing, so argument names are matched by case.
  const std::vector<Case> cases = {
      {"orvik_signin_mint", Json::object(), true, missing_access},
      {"orvik_signin_mint", Json{{"ACCESS", "t"}}, false, missing_access},
      {"orvik_signin_share", Json{{"ticket", 5}}, true,
       "invalid args `ticket` for command `orvik_signin_share`: invalid type: "},
      {"orvik_signin_state", Json::object(), true, "no"},
      {"orvik_signin_mint", Json{{"access", "t"}}, true, "no"},
      {"orvik_signin_share", Json{{"ticket", "t"}}, true, "no"},
      {"orvik_signin_forget_here", Json::object(), true, "no"},
      // The own page with the switch off.
      {"orvik_signin_state", Json::object(), false, R"((value) {"signed_in":false})"},
      {"orvik_signin_mint", Json{{"access", "t"}}, false, "(value) false"},
      {"orvik_signin_share", Json{{"ticket", "t"}}, false, "(value) false"},
      // No own-page check: any window the permission set lets through.
      {"orvik_signin_forget", Json::object(), true, "(value) false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    const auto [result, lines] = call(c.command, c.args, c.from_panel ? panel_ : main_);
    // Compared as a prefix, because the type error of the share case is given only up to "invalid
    // type: ".
    EXPECT_TRUE(result.starts_with(c.result)) << result;
    EXPECT_TRUE(lines.empty());
  }
  // The path stays the same and only the host changes, so neither the label `main` nor the path
  // alone makes a page the own page.
  main_->fake_webview()->set_url("https://" + std::string("other.example") + "/app/starlingkeep");
  EXPECT_EQ(call("orvik_signin_state", Json::object(), main_).first, "no");
  // The sandbox names this directory but doesn't create it; a lock or a stamp would have brought
  // it into being.
  EXPECT_FALSE(std::filesystem::exists(sandbox_.dir()));  // no lock was ever taken
  EXPECT_TRUE(main_->fake_webview()->calls().empty());
  EXPECT_TRUE(panel_->fake_webview()->calls().empty());
}

TEST_F(SigninCommands, EmptyTokenOrTicketTakesNoLock) {
  struct Case {
    std::string command, key, value, code, line;
  };
  // A value of nothing but white space counts as empty, and that includes the ideographic space
  // U+3000 and the no-break space U+00A0. The share command logs under the word "adopt", not under
  // its own name.
  const std::vector<Case> cases = {
      {"orvik_signin_mint", "access", "   ", "bad-token", "mint: bad-token"},
      {"orvik_signin_mint", "access", "\t\n\u3000\u00a0", "bad-token", "mint: bad-token"},
      {"orvik_signin_mint", "access", "", "bad-token", "mint: bad-token"},
      {"orvik_signin_share", "ticket", " \r\n ", "bad-ticket", "adopt: bad-ticket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " [" + c.value + "]");
    const auto [result, lines] = call(c.command, Json{{c.key, c.value}}, main_);
    EXPECT_EQ(result, c.code);
    EXPECT_EQ(lines, std::vector<std::string>{log_line(c.line)});
    EXPECT_FALSE(std::filesystem::exists(sandbox_.dir()));
  }
}

TEST_F(SigninCommands, LockHeldElsewhereIsBusyAfterTheTimeOut) {
  sandbox_.write_stamp(40);
  // Stamp and baseline start out equal, so a changed baseline at the end could come only from the
  // failed calls.
  signout_baseline.store(40);
  // The lock is held until the test ends, longer than both calls wait.
  auto held = shared_signin::acquire_device_lock(sandbox_.dir(), 0s);
  ASSERT_TRUE(held.has_value());
  // Both at once: each waits out its own 3 s.
  std::vector<std::string> lines;
  std::string mint, forget_here;
  const auto start = std::chrono::steady_clock::now();
  // One capture spans both calls, because the redirection of descriptor 2 holds for the whole
  // process and not for one thread.
  lines = stderr_lines_of([&] {
    // std::launch::async gives this call a thread of its own, so it waits for the lock while the
    // mint below does the same.
    auto other = std::async(std::launch::async, [&] {
      return text_of(
          main::test::dispatch("orvik_signin_forget_here", Json::object(), main_, &app_).result);
    });
    mint = text_of(
        main::test::dispatch("orvik_signin_mint", Json{{"access", "token"}}, main_, &app_).result);
    // Joined inside the block, so the line of the second thread is written before standard error
    // is put back.
    forget_here = other.get();
  });
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(mint, "busy");
  EXPECT_EQ(forget_here, "busy");
  // Either call may time out first, so the lines are sorted before they are compared.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{log_line("forget: busy"), log_line("mint: busy")}));
  EXPECT_TRUE(sandbox_.lock_file_exists());  // the other holder's
  // A failed forget-here leaves the window and the baseline alone.
  EXPECT_TRUE(main_->fake_webview()->calls().empty());
  EXPECT_EQ(signout_baseline.load(), 40);
}

TEST_F(SigninCommands, StoreUnreachable) {
  // The switch is on here, but the sandbox's bus address leads nowhere. The state command treats
  // the failed read as signed out and logs nothing, while forget reports the failure below.
  EXPECT_EQ(
      call("orvik_signin_state", Json::object(), main_),
      (std::pair<std::string, std::vector<std::string>>{R"((value) {"signed_in":false})", {}}));
  const auto [forget, lines] = call("orvik_signin_forget", Json::object(), panel_);
  EXPECT_EQ(forget, "no-vault");
  EXPECT_EQ(lines, std::vector<std::string>{log_line("forget: no-vault")});
  // The lock is given back on the failure path too, and no stamp is left that would tell other
  // apps of a sign-out that didn't happen.
  EXPECT_FALSE(sandbox_.lock_file_exists());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.dir() / "signed-out-at"));
}

TEST_F(SigninCommands, ForgetHereWithTheSwitchOffStillWipesItsWindow) {
  orvik::test::ScopedEnv off("ORVIK_SHARED_SIGNIN", "0");
  // The stamp is newer than the baseline of 5, so the final 1700 shows that the command took the
  // stored stamp over. The watch then doesn't count it as news and wipe the window a second time.
  sandbox_.write_stamp(1700);
  signout_baseline.store(5);
  main_->fake_webview()->set_url("https://app.example/app/starlingkeep/deep?x=1");
  const auto [result, lines] = call("orvik_signin_forget_here", Json::object(), main_);
  EXPECT_EQ(result, "no");  // that page is not the own page
  // A fragment doesn't make it another page, and the navigation afterwards goes to the start
  // address without it.
  main_->fake_webview()->set_url(builtin_start_address() + "#signed-in");
  const auto [again, wiped] = call("orvik_signin_forget_here", Json::object(), main_);
  EXPECT_EQ(again, "(value) false");
  EXPECT_EQ(wiped, std::vector<std::string>{log_line("forget: this app clears its cookies now")});
  EXPECT_EQ(
      main_->fake_webview()->calls(),
      (std::vector<std::string>{"clear_all_browsing_data", "navigate " + builtin_start_address()}));
  EXPECT_EQ(signout_baseline.load(), 1700);
}

TEST_F(SigninCommands, WorkDroppedByTheRunTimeIsWorker) {
  runtime::Runtime dropped;
  // Shut down before the first call, so the work handed to it is dropped and each command has to
  // answer without it.
  dropped.shutdown();
  auto window = std::make_shared<fakes::FakeWindow>("main", builtin_start_address());
  std::vector<std::string> results;
  // The replies are read right after the calls with no wait, so they have to arrive before the
  // capture ends.
  const CommandReply collect = [&](shell::CommandResult r) { results.push_back(text_of(r)); };
  const auto lines = stderr_lines_of([&] {
    orvik_signin_mint(true, secrets::SecretText("token"), collect, dropped);
    orvik_signin_share(true, secrets::SecretText("ticket"), collect, dropped);
    orvik_signin_forget(collect, dropped);
    orvik_signin_forget_here(window, true, builtin_start_address(), collect, dropped,
                             main::test::default_desktop().signout_baseline);
  });
  // Four entries mean one reply for each command, none lost and none sent twice.
  EXPECT_EQ(results, (std::vector<std::string>(4, "worker")));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(window->fake_webview()->calls().empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox_.dir()));
}

}  // namespace
}  // namespace orvik::signin
