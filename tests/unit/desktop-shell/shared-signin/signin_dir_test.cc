// The sign-in directory's name rule and the wall clock's conversion.
#include "desktop-shell/shared-signin/src/signin_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "desktop-shell/shared-signin/src/clock.h"
#include "platform/os/environment.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::shared_signin {
namespace {

TEST(SigninDirName, UsesTheLowBitsOfFnv1a64) {
  // With no input, FNV-1a returns its starting value, 0xcbf29ce484222325; the low 32 bits are
  // 84222325.
  EXPECT_EQ(home_hash(""), 0x84222325u);
  EXPECT_EQ(signin_dir_name(""), "orvik-signin-84222325");
  EXPECT_EQ(signin_dir_name("/home/user"), "orvik-signin-09ba673d");
  // Zero padding: a hash with leading zero digits keeps eight digits.
  for (std::string_view home : {"/root", "/home/a", "x"})
    EXPECT_EQ(signin_dir_name(home).size(), std::string_view("orvik-signin-").size() + 8);
}

TEST(SigninDir, FollowsTheEnvironment) {
  struct Case {
    const char* explicit_dir;  // ORVIK_SIGNIN_DIR; nullptr: unset
    const char* runtime_dir;   // XDG_RUNTIME_DIR
    const char* home;          // HOME
    std::string expected;      // "<tmp>" stands for the system temporary directory
  };
  // The order of precedence: an explicit directory is used as it stands, without a hashed name;
  // then comes the runtime directory, then the temporary one. An empty variable counts as unset
  // for the first two. A home that is not UTF-8 is treated like a missing one, and both give the
  // hash of the empty string.
  const std::array kCases = {
      Case{"/custom/dir", "/run/user/1", "/home/user", "/custom/dir"},
      Case{"", "/run/user/1", "/home/user", "/run/user/1/orvik-signin-09ba673d"},
      Case{nullptr, "", "/home/user", "<tmp>/orvik-signin-09ba673d"},
      Case{nullptr, nullptr, nullptr, "<tmp>/orvik-signin-84222325"},
      Case{nullptr, "/run/user/1", "\xFF\xFE", "/run/user/1/orvik-signin-84222325"},
  };
  for (const auto& c : kCases) {
    test::ScopedEnv a("ORVIK_SIGNIN_DIR",
                      c.explicit_dir ? std::optional<std::string>(c.explicit_dir) : std::nullopt);
    test::ScopedEnv b("XDG_RUNTIME_DIR",
                      c.runtime_dir ? std::optional<std::string>(c.runtime_dir) : std::nullopt);
    test::ScopedEnv h("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
    std::string expected = c.expected;
    // Six characters are dropped, the marker and its slash. If the slash stayed, the rest would be
    // an absolute path, and joining it would discard the temporary directory.
    if (expected.starts_with("<tmp>")) expected = (os::temp_dir() / expected.substr(6)).string();
    EXPECT_EQ(signin_dir().string(), expected);
  }
}

TEST(EpochMs, CutsPartialMillisecondsAndClampsBeforeTheEpoch) {
  struct Case {
    std::int64_t seconds, nanoseconds, ms;
  };
  // Nanoseconds are cut, not rounded: 1 s and 999999999 ns give 1000 + 999 = 1999. The last case
  // adds up to -1000 + 999 = -1, which is clamped to 0.
  constexpr std::array kCases = {
      Case{0, 0, 0},
      Case{0, 999'999, 0},
      Case{0, 1'000'000, 1},
      Case{1, 999'999'999, 1999},
      Case{1'700'000'000, 123'456'789, 1'700'000'000'123},
      Case{-1, 999'999'999, 0},
  };
  for (const auto& [s, ns, ms] : kCases) EXPECT_EQ(epoch_ms(s, ns), ms) << s << " " << ns;
}

TEST(NowMs, ReadsTheWallClock) {
  const std::int64_t now = now_ms();
  EXPECT_GT(now, 1'600'000'000'000);  // after 2020
  // The second reading comes later, so it may equal the first but not be smaller, provided the
  // clock is not set back in between.
  EXPECT_LE(now, now_ms());
}

}  // namespace
}  // namespace orvik::shared_signin
