// The UTF-8 check and UTF-16 length that the credential store's size limit is counted in.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <array>

namespace orvik::text {
namespace {

TEST(Utf8, Utf16LengthOfValidAndInvalidTexts) {
  struct Case {
    std::string_view text;
    std::optional<std::size_t> units;
  };
  using namespace std::string_view_literals;
  constexpr auto cases = std::to_array<Case>({
      {"", 0},
      {"abc", 3},
      {"\0"sv, 1},
      {"\xC3\xA9", 1},             // é
      {"\xDA\xAF\xD9\x84", 2},     // two Persian letters
      {"\xE2\x82\xAC", 1},         // €
      {"\xF0\x9F\x98\x80", 2},     // an emoji: a surrogate pair in UTF-16
      {"\xF4\x8F\xBF\xBF", 2},     // U+10FFFF
      {"\xFF\xFE", std::nullopt},  // not UTF-8 at all
      {"\x80", std::nullopt},      // a lone continuation byte
      {"\xC3", std::nullopt},      // cut short
      {"\xE2\x82", std::nullopt},
      {"\xC0\x80", std::nullopt},      // overlong NUL
      {"\xE0\x80\xAF", std::nullopt},  // overlong "/"
      {"\xF0\x80\x80\x80", std::nullopt},
      {"\xED\xA0\x80", std::nullopt},      // a UTF-16 surrogate written as UTF-8
      {"\xF4\x90\x80\x80", std::nullopt},  // past U+10FFFF
      {"\xC3\x28", std::nullopt},          // lead byte without its continuation
  });
  for (const auto& [text, units] : cases) {
    EXPECT_EQ(utf16_length(text), units) << ::testing::PrintToString(std::string(text));
  }
}

}  // namespace
}  // namespace orvik::text
