// Strict UTF-8 reading: ill-formed bytes count as one character each and become U+FFFD.
#include "platform/text/utf8.h"

#include <array>

#include <gtest/gtest.h>

namespace orvik::text {
namespace {

struct Case {
  std::string_view name, bytes, valid;
  std::size_t chars;
};

constexpr std::string_view kR = "\xEF\xBF\xBD";

TEST(Utf8, IllFormedBytesBecomeReplacementCharacters) {
  const std::array cases = {
      Case{"ascii", "abc", "abc", 3},
      Case{"two to four bytes", "\xD8\xB3\xE2\x82\xAC\xF0\x9F\x98\x80",
           "\xD8\xB3\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
      Case{"lone continuation", "a\x80", "a\xEF\xBF\xBD", 2},
      Case{"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      Case{"overlong three-byte", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
      Case{"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3},
      Case{"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
           4},
      Case{"truncated at the end", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
      Case{"a real U+FFFD stays", kR, kR, 1},
  };
  for (const auto& [name, bytes, valid, chars] : cases) {
    EXPECT_EQ(valid_utf8(bytes), valid) << name;
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++count) next_utf8_char(bytes, i);
    EXPECT_EQ(count, chars) << name;
  }
}

}  // namespace
}  // namespace orvik::text
