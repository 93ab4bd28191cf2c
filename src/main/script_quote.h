// Texts written into page scripts as double-quoted string literals, so that no value (an
// address from the command line, a language word) can end the literal or add code.
#pragma once

#include <string>
#include <string_view>

namespace orvik::main {

// The text as a double-quoted script string literal: backslash, double quote, tab, CR, LF and NUL
// take their short escapes; every other control, unprintable or grapheme-extending character is
// written as \u{hex}, in lower case; everything else stands unchanged. Invalid UTF-8 bytes are
// read as U+FFFD.
std::string quote_for_script(std::string_view text);

}  // namespace orvik::main
