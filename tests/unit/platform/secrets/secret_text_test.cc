// Buffers that held a secret are zeroed when they are dropped or moved from.
#include "platform/secrets/secret_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvik::secrets {
namespace {

bool all_zero(const std::string& buffer) {
  return std::all_of(buffer.data(), buffer.data() + buffer.capacity(),
                     [](char c) { return c == 0; });
}

TEST(SecretText, WipeZeroesTheWholeCapacity) {
  for (std::size_t length : {5u, 15u, 16u, 300u}) {  // inside and outside the short-string buffer
    std::string buffer(length, 's');
    buffer.resize(length / 2);  // bytes past size() still hold secret bytes
    wipe(buffer);
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(all_zero(buffer)) << length;
  }
}

TEST(SecretText, MovedFromSourcesKeepNoCopy) {
  for (std::size_t length : {7u, 300u}) {
    std::string source(length, 't');
    SecretText taken(std::move(source));
    EXPECT_EQ(taken.size(), length);
    EXPECT_TRUE(all_zero(source))
        << length;  // NOLINT: inspecting the moved-from buffer is the point

    SecretText moved(std::move(taken));
    EXPECT_EQ(moved, std::string(length, 't'));
    EXPECT_TRUE(all_zero(taken.str())) << length;  // NOLINT

    SecretText assigned("other");
    assigned = std::move(moved);
    EXPECT_EQ(assigned, std::string(length, 't'));
    EXPECT_TRUE(all_zero(moved.str())) << length;  // NOLINT
  }
}

TEST(SecretText, CopiesCompareEqualAndStayIndependent) {
  SecretText original(std::string_view("{\"v\":1}"));
  SecretText copy = original;
  EXPECT_EQ(copy, original);
  copy = SecretText("x");
  EXPECT_EQ(original.view(), "{\"v\":1}");
  EXPECT_EQ(copy.view(), "x");
}

}  // namespace
}  // namespace orvik::secrets
