// Strict UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF) and the
// Unicode White_Space property, shared by every module that counts, checks or trims text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::text {

struct Utf8Char {
  char32_t code_point;
  std::size_t length;  // bytes
};

// The well-formed sequence at the start of `bytes`, or nothing.
std::optional<Utf8Char> decode_utf8(std::string_view bytes);

// Decodes the character at bytes[i] and moves i past it. A byte that does not start a
// well-formed sequence gives U+FFFD and moves i by one.
char32_t next_utf8_char(std::string_view bytes, std::size_t& i);

bool is_valid_utf8(std::string_view bytes);

// `bytes` with every byte that does not start a well-formed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

// The number of UTF-16 code units the text takes, or nothing when it is not valid UTF-8.
std::optional<std::size_t> utf16_length(std::string_view bytes);

// The Unicode White_Space property (PropList.txt).
bool is_white_space(char32_t c);

// The text without White_Space characters at either end. Bytes that are not well-formed UTF-8
// count as other characters and stop the trimming.
std::string_view trim_white_space(std::string_view bytes);

}  // namespace orvik::text
