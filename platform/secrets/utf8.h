// UTF-8 checks for secrets: a stored secret must be valid UTF-8, and its size is limited in the
// UTF-16 code units it would take on Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvik::secrets {

// The number of UTF-16 code units the text takes, or nullopt when it is not valid UTF-8 (overlong
// forms, surrogates, values past U+10FFFF and cut sequences are invalid; NUL is valid).
std::optional<std::size_t> utf16_length(std::string_view utf8);

}  // namespace orvik::secrets
