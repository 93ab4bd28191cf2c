// UTF-8 validity and Unicode white-space trimming.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace orvik::text {
namespace {

TEST(TrimWhiteSpace, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view in, out;
  };
  constexpr std::array kCases = {
      Case{"", ""},
      Case{" \t\r\n\v\f", ""},
      Case{"  0 \n", "0"},
      Case{"a b", "a b"},
      Case{"\xC2\xA0x\xE3\x80\x80", "x"},      // NO-BREAK SPACE, IDEOGRAPHIC SPACE
      Case{"\xE2\x80\xA8x\xE2\x80\x8A", "x"},  // LINE SEPARATOR, HAIR SPACE
      Case{"\xC2\x85"
           "0"
           "\xE1\x9A\x80",
           "0"},                               // NEXT LINE, OGHAM SPACE MARK
      Case{"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // ZERO WIDTH SPACE is not White_Space
      Case{"\xFF 1 ", "\xFF 1"},               // a broken byte stops the trimming
  };
  for (const auto& [in, out] : kCases) EXPECT_EQ(trim_white_space(in), out) << in;
}

TEST(IsValidUtf8, RefusesMalformedSequences) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  constexpr std::array kCases = {
      Case{"", true},
      Case{"plain", true},
      Case{"\xC3\xA9", true},
      Case{"\xF0\x9F\x98\x80", true},
      Case{"\xC3", false},
      Case{"\xC0\xAF", false},
      Case{"\xED\xA0\x80", false},
      Case{"\xF4\x90\x80\x80", false},
      Case{"\x80", false},
      Case{"\xFF", false},
  };
  for (const auto& [text, valid] : kCases) EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

}  // namespace
}  // namespace orvik::text
