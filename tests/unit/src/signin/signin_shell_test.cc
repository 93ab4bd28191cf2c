// The shell's sign-in switch, failures and code words, context, and the log-safe formatter.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "desktop-shell/shared-signin/src/log_safe.h"
#include "src/signin/signin_context.h"
#include "src/signin/signin_failure.h"
#include "src/signin/signin_log.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::signin {
namespace {

TEST(SharedSigninEnabled, IsOffOnlyForZero) {
  struct Case {
    // nullopt stands for an unset variable, which is a case apart from one set to the empty text;
    // both leave the sign-in on.
    std::optional<std::string_view> value;
    bool enabled;
  };
  // White space around the value is dropped, the no-break space (bytes C2 A0) included, and only
  // an exact "0" is left as off. "00" and words such as "false" therefore keep it on, and so do
  // bytes that are not valid UTF-8. The no-break space and the 0 are separate literals, because
  // the escape \xA0 would otherwise take the 0 in as a further hex digit.
  const std::array kCases = {
      Case{std::nullopt, true},
      Case{"0", false},
      Case{" 0 ", false},
      Case{"\n0\t", false},
      Case{"\xC2\xA0"
           "0",
           false},
      Case{"", true},
      Case{"00", true},
      Case{"false", true},
      Case{"off", true},
      Case{"no", true},
      Case{"1", true},
      Case{"0\xFF", true},
      Case{"\xFF", true},
  };
  for (const auto& [value, enabled] : kCases) {
    // Set anew in each round and restored at its end, so no case sees the value of the one before.
    test::ScopedEnv env("ORVIK_SHARED_SIGNIN",
                        value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
    EXPECT_EQ(shared_signin_enabled(), enabled) << value.value_or("(unset)");
  }
}

TEST(SigninFailure, RendersItsCodeWordAndMapsLibraryFailures) {
  EXPECT_EQ(code_word(SigninFailure::busy()), "busy");
  EXPECT_EQ(code_word(SigninFailure::refused()), "refused");
  EXPECT_EQ(code_word(SigninFailure::no_vault()), "no-vault");
  for (std::string_view word : {"bad-token", "bad-ticket", "unavailable", "bad-reply"})
    EXPECT_EQ(code_word(SigninFailure::with_text(word)), word);

  // An Io lock failure's description never reaches the word.
  EXPECT_EQ(code_word(failure_from(
                shared_signin::LockError{shared_signin::LockError::Kind::Io, "EACCES /x"})),
            "busy");
  EXPECT_EQ(
      code_word(failure_from(shared_signin::LockError{shared_signin::LockError::Kind::Busy, {}})),
      "busy");
  // The exchange errors keep a word each, while both kinds of lock error above become "busy".
  EXPECT_EQ(code_word(failure_from(shared_signin::ExchangeError::Refused)), "refused");
  EXPECT_EQ(code_word(failure_from(shared_signin::ExchangeError::Unavailable)), "unavailable");
  EXPECT_EQ(code_word(failure_from(shared_signin::ExchangeError::BadReply)), "bad-reply");
}

TEST(SigninContext, IsFilledTheSameWayByEveryBuilder) {
  test::TempDir tmp;
  // The directory is taken from this variable when the builder gets no argument.
  test::ScopedEnv env("ORVIK_SIGNIN_DIR", tmp.path().string());
  const SigninContext context = make_signin_context();
  EXPECT_EQ(context.vault_service, "ir.orvik.desktop.signin");
  EXPECT_EQ(context.vault_user, "shared");
  EXPECT_EQ(context.signin_dir, tmp.path());
  // This is the wait that the tests with a held lock measure from outside.
  EXPECT_EQ(context.lock_timeout, std::chrono::seconds(3));
  // ASSERT and not EXPECT, because the next lines go through the pointer.
  ASSERT_TRUE(context.http_client);
  EXPECT_EQ(context.http_client->options().connect_timeout, std::chrono::seconds(4));
  EXPECT_EQ(context.http_client->options().total_timeout, std::chrono::seconds(8));
  EXPECT_EQ(context.http_client->options().user_agent, "OrvikDesktop-Signin/0.1.0");

  // The variable is still set to the temporary folder here, so a directory passed in wins over the
  // environment.
  const SigninContext moved_in = make_signin_context("/given/dir");
  EXPECT_EQ(moved_in.signin_dir, "/given/dir");
  EXPECT_EQ(moved_in.vault_service, context.vault_service);
}

TEST(LogSafe, KeepsMessagesAndHidesCredentials) {
  struct Case {
    std::string_view message, logged;
  };
  // The length of an unbroken run decides: the 16 letters up to p are replaced, the 15 up to o
  // stay, and the punctuation around a run is kept. In the JSON case only the token's value is
  // long enough, so the key names and the other fields remain readable. Line breaks and the escape
  // character each become one space, which keeps a message on one line and leaves "[2J" as
  // harmless text; the bytes of the arrow pass unchanged.
  constexpr std::array kCases = {
      Case{"mint: shared record written", "mint: shared record written"},
      Case{"signed out elsewhere: clearing this app's cookies and showing the sign-in wall",
           "signed out elsewhere: clearing this app's cookies and showing the sign-in wall"},
      Case{"start: shared session \xE2\x86\x92 ticket hand-off",
           "start: shared session \xE2\x86\x92 ticket hand-off"},
      Case{"start: own sign-in (no-record)", "start: own sign-in (no-record)"},
      Case{"token abcdefghijklmnop!", "token [redacted]!"},
      Case{"short abcdefghijklmno", "short abcdefghijklmno"},
      Case{R"({"v":1,"user_id":"ab","refresh_token":"abcdefghijklmnop","updated_at":5})",
           R"({"v":1,"user_id":"ab","refresh_token":"[redacted]","updated_at":5})"},
      Case{"two\nlines\r\x1b[2J", "two lines  [2J"},
  };
  for (const auto& [message, logged] : kCases) EXPECT_EQ(shared_signin::log_safe(message), logged);
  // The prefix and the closing newline are added here, so callers pass the bare message.
  EXPECT_EQ(signin_log_line("forget: no record"), "[orvik-signin] forget: no record\n");
}

}  // namespace
}  // namespace orvik::signin
