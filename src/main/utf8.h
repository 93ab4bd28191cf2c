// UTF-8 walking for the commands that count characters or must hand back valid text.
#pragma once

#include <string>
#include <string_view>

namespace orvik::desktop {

// Decodes the character at text[i] and moves i past it. A byte that does not start a
// well-formed sequence (RFC 3629) gives U+FFFD and moves i by one.
char32_t next_utf8_char(std::string_view text, std::size_t& i);

// `bytes` with every byte that does not start a well-formed sequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

}  // namespace orvik::desktop
