// Text rules the sign-in code shares: UTF-8 validity and trimming of Unicode White_Space, the
// trimming applied to environment values, stamp files, addresses and the page's tokens.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvik::signin {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The text without the Unicode White_Space characters at either end. Bytes that are not
// well-formed UTF-8 count as other characters and stop the trimming.
std::string_view trim_white_space(std::string_view text);

// The signed 64-bit value of a sign and a magnitude, when it lies within that range.
std::optional<std::int64_t> signed_from_magnitude(bool negative, std::uint64_t magnitude);

}  // namespace orvik::signin
