// The command-line sign-in modes: their exact lines, streams and exit statuses. The real
// program with the real Secret Service is run end to end.
#include "src/signin/signin_modes.h"

#include <gtest/gtest.h>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "tests/unit/src/signin/scaffold.h"

namespace orvik::signin {
namespace {

using namespace std::chrono_literals;
using signin_test::SigninSandbox;
using signin_test::stderr_lines_of;

TEST(SigninModes, Lines) {
  struct Case {
    FlagModeOutcome outcome;
    // The whole text with its newline, as the mode would write it.
    std::string line;
    bool to_stderr;
    int status;
  };
  const auto record = shared_signin::new_shared_record("u", "refresh-0123456789");
  using Read = std::expected<std::optional<shared_signin::SharedRecord>, std::string>;
  using Signout = std::expected<bool, SigninFailure>;
  // A state that can't be read is reported as signed out, on standard output and with status 0,
  // just like an empty store. A failed sign-out is an error: it goes to standard error with status
  // 2 and names the code word.
  const std::vector<Case> cases = {
      {signin_state_outcome(Read(record)), "shared sign-in: signed in\n", false, 0},
      {signin_state_outcome(Read(std::nullopt)), "shared sign-in: signed out\n", false, 0},
      {signin_state_outcome(Read(std::unexpected("no bus"))), "shared sign-in: signed out\n", false,
       0},
      {signout_outcome(Signout(true)), "shared sign-in: signed out (record removed)\n", false, 0},
      {signout_outcome(Signout(false)), "shared sign-in: signed out (no record)\n", false, 0},
      {signout_outcome(Signout(std::unexpected(SigninFailure::busy()))),
       "shared sign-in: sign-out failed (busy)\n", true, 2},
      {signout_outcome(Signout(std::unexpected(SigninFailure::no_vault()))),
       "shared sign-in: sign-out failed (no-vault)\n", true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.outcome.line, c.line);
    EXPECT_EQ(c.outcome.to_stderr, c.to_stderr) << c.line;
    EXPECT_EQ(c.outcome.exit_status, c.status) << c.line;
  }
}

TEST(SigninModes, WithoutASecretServiceAndWithTheSwitchOff) {
  SigninSandbox sandbox;
  orvik::test::ScopedEnv off("ORVIK_SHARED_SIGNIN", "0");  // not looked at
  // None of the modes' statuses here is -1, so a mode that didn't run would show.
  int state = -1, signout = -1;
  std::vector<std::string> err;
  // The two captures are nested, each with its own descriptor and file, so a line on the wrong
  // stream turns up in the wrong list.
  const auto out = signin_test::stdout_lines_of([&] {
    err = stderr_lines_of([&] {
      state = run_signin_state_mode();
      signout = run_signout_mode();
    });
  });
  EXPECT_EQ(state, 0);
  // With the switch off the sign-out still tries the store, and fails there instead of ending
  // early.
  EXPECT_EQ(signout, 2);
  // No newline here, unlike in the table above, because getline removes it.
  EXPECT_EQ(out, std::vector<std::string>{"shared sign-in: signed out"});
  EXPECT_EQ(err, std::vector<std::string>{"shared sign-in: sign-out failed (no-vault)"});
  EXPECT_FALSE(sandbox.lock_file_exists());
}

TEST(SigninModes, SignoutWhileTheLockIsHeld) {
  SigninSandbox sandbox;
  // The lock is held by this same process, and the mode's own attempt is still kept out.
  auto held = shared_signin::acquire_device_lock(sandbox.dir(), 0s);
  ASSERT_TRUE(held.has_value());
  int status = -1;
  const auto start = std::chrono::steady_clock::now();
  const auto err = stderr_lines_of([&] { status = run_signout_mode(); });
  // Only a lower bound: the mode must wait out the 3 s lock timeout before it gives up.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(status, 2);
  // The answer is busy and not no-vault, although the sandbox has no Secret Service to reach, so
  // the lock is tried before the store.
  EXPECT_EQ(err, std::vector<std::string>{"shared sign-in: sign-out failed (busy)"});
}

}  // namespace
}  // namespace orvik::signin
