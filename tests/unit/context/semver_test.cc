// Version texts by the Semantic Versioning 2.0.0 grammar, and their printing.
#include <gtest/gtest.h>

#include <array>

#include "context/semver.h"

namespace orvik::context {
namespace {

TEST(SemVer, ReadsValidVersionsAndPrintsThemBack) {
  struct Case {
    std::string_view text;
    std::uint64_t major, minor, patch;
    std::string_view pre, build;
  };
  // The last row holds 2^64 - 1, the largest number the fields can store. The row with "+001"
  // shows that build metadata may have leading zeros, which a numeric pre-release part may not.
  constexpr std::array<Case, 7> cases = {{
      {"1.0.0", 1, 0, 0, "", ""},
      {"0.0.0", 0, 0, 0, "", ""},
      {"10.20.30", 10, 20, 30, "", ""},
      {"1.0.0-alpha.1", 1, 0, 0, "alpha.1", ""},
      {"1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", ""},
      {"1.0.0+001.sha-5114f85", 1, 0, 0, "", "001.sha-5114f85"},
      {"18446744073709551615.0.0-0.3.7+b", 18446744073709551615u, 0, 0, "0.3.7", "b"},
  }};
  for (const auto& [text, major, minor, patch, pre, build] : cases) {
    auto v = parse_semver(text);
    // Stops before the fields of an empty result are read.
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(v->major, major) << text;
    EXPECT_EQ(v->minor, minor) << text;
    EXPECT_EQ(v->patch, patch) << text;
    EXPECT_EQ(v->pre_release, pre) << text;
    EXPECT_EQ(v->build_metadata, build) << text;
    // Printing must give back the exact text, so '-' and '+' may appear only when their part is
    // present.
    EXPECT_EQ(v->to_string(), text);
  }
}

TEST(SemVer, RefusesTextsOutsideTheGrammar) {
  // Each text breaks one rule, such as a missing part, a leading zero or an empty identifier. The
  // last is well formed but one above the 64-bit limit.
  constexpr std::array<std::string_view, 18> bad = {
      "",          "1",      "1.0",    "1.0.0.0",  "01.0.0",     "1.00.0",
      "1.0.00",    "1.0.0-", "1.0.0+", "1.0.0-01", "1.0.0-a..b", "1.0.0+a..b",
      "1.0.0-a_b", " 1.0.0", "1.0.0 ", "v1.0.0",   "-1.0.0",     "18446744073709551616.0.0",
  };
  for (std::string_view text : bad) EXPECT_FALSE(parse_semver(text).has_value()) << text;
}

}  // namespace
}  // namespace orvik::context
