// The percent rule and the progress payload's exact text.
#include "src/main/update_progress.h"

#include <array>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace orvik::main {
namespace {

struct Case {
  std::uint64_t received, total;
  std::int32_t percent;
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

constexpr std::array kCases = {
    Case{0, 0, -1},           Case{5000, 0, -1},   Case{0, 200, 0},     Case{1, 200, 1},
    Case{199, 200, 100},      Case{200, 200, 100}, Case{900, 200, 100}, Case{1, 3, 33},
    Case{2, 3, 67},           Case{1, 1000, 0},    Case{5, 1000, 1},    Case{kMax, kMax, 100},
    Case{kMax / 2, kMax, 50},
};

TEST(UpdateProgress, PercentRule) {
  for (const auto& [received, total, percent] : kCases)
    EXPECT_EQ(update_percent(received, total), percent) << received << "/" << total;
}

TEST(UpdateProgress, PayloadIsCompactWithKeysInOrder) {
  EXPECT_EQ(update_progress_json({.received = 1, .total = 200, .percent = 1}).dump(),
            R"({"received":1,"total":200,"percent":1})");
  EXPECT_EQ(update_progress_json({.received = kMax, .total = 0, .percent = -1}).dump(),
            R"({"received":18446744073709551615,"total":0,"percent":-1})");
}

}  // namespace
}  // namespace orvik::main
