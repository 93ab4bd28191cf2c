// Reading, computing and writing the sign-out stamp.
#include "desktop-shell/shared-signin/src/signout_stamp.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <limits>

#include "tests/unit/support/temp_dir.h"

namespace orvik::shared_signin {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(SignedOutAt, ReadsTheStampOrZero) {
  struct Case {
    std::string_view text;
    std::int64_t stamp;
  };
  constexpr std::array kCases = {
      Case{"42\n", 42},
      Case{"  42  \r\n", 42},
      Case{"-7\n", -7},
      Case{"+8", 8},
      Case{"+", 0},
      Case{"-", 0},
      Case{"12a", 0},
      Case{"1 2", 0},
      Case{"+-3", 0},
      Case{"", 0},
      Case{"\n", 0},
      Case{"9223372036854775807", kMax},
      Case{"9223372036854775808", 0},
      Case{"-9223372036854775808", kMin},
      Case{"-9223372036854775809", 0},
      Case{"\xC2\xA0"
           "5"
           "\xE2\x80\x83",
           5},           // Unicode white space is trimmed too
      Case{"5\xFF", 0},  // not UTF-8
  };
  for (const auto& [text, stamp] : kCases) {
    test::TempDir tmp;
    std::ofstream(tmp.path() / "signed-out-at", std::ios::binary) << text;
    EXPECT_EQ(read_signed_out_at(tmp.path()), stamp) << text;
  }
  test::TempDir tmp;
  EXPECT_EQ(read_signed_out_at(tmp.path()), 0);  // no file
  std::filesystem::create_directory(tmp.path() / "signed-out-at");
  EXPECT_EQ(read_signed_out_at(tmp.path()), 0);  // unreadable
}

TEST(SignedOutAt, NextStampIsNewerThanTheStoredOne) {
  struct Case {
    std::int64_t now, stored, next;
  };
  constexpr std::array kCases = {
      Case{500, 1000, 1001},                           // the clock ran back
      Case{2000, 1000, 2000}, Case{1000, 1000, 1001},  // the clock stood still
      Case{1234, 0, 1234},                             // no stamp stored
      Case{1234, kMax, 1234},  // stored + 1 wraps to the smallest value; the clock decides
      Case{kMin, kMax, kMin}, Case{0, -5, 0},         Case{-10, -5, -4},
  };
  for (const auto& [now, stored, next] : kCases)
    EXPECT_EQ(next_signed_out_at(now, stored), next) << now << " " << stored;
}

TEST(SignedOutAt, WritesDecimalAndOneLineFeedReplacingTheFile) {
  test::TempDir tmp;
  std::ofstream(tmp.path() / "signed-out-at") << "12345678901234567890 old content\n";
  ASSERT_TRUE(write_signed_out_at(tmp.path(), -42));
  std::ifstream in(tmp.path() / "signed-out-at", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "-42\n");
  EXPECT_EQ(read_signed_out_at(tmp.path()), -42);
  EXPECT_FALSE(write_signed_out_at(tmp.path() / "missing", 1));
}

TEST(SignedOutAt, LeavesAnythingButARegularFileAlone) {
  test::TempDir tmp;
  const auto stamp = tmp.path() / "signed-out-at";
  // A link planted in a shared temporary directory must not make a sign-out overwrite its target.
  std::ofstream(tmp.path() / "victim") << "precious\n";
  std::filesystem::create_symlink(tmp.path() / "victim", stamp);
  EXPECT_EQ(read_signed_out_at(tmp.path()), 0);
  EXPECT_FALSE(write_signed_out_at(tmp.path(), 5));
  std::ifstream victim(tmp.path() / "victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "precious\n");

  // A FIFO would block an open for reading until a writer came; it reads as 0 at once.
  std::filesystem::remove(stamp);
  ASSERT_EQ(::mkfifo(stamp.c_str(), 0600), 0);
  EXPECT_EQ(read_signed_out_at(tmp.path()), 0);
  EXPECT_FALSE(write_signed_out_at(tmp.path(), 5));
}

}  // namespace
}  // namespace orvik::shared_signin
