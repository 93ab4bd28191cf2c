// The quoted form of texts placed into page scripts: a double-quoted string literal that holds
// exactly the text, with the characters a reader could not see (or that would join the quote)
// written as escapes.
#include "src/main/script_quote.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/text/utf8.h"

namespace orvik::main {
namespace {

struct CodePointRange {
  char32_t first, last;
};

// Unprintable (controls, format characters, surrogates, private use, unassigned, separators
// other than the space) or grapheme-extending code points, from the Unicode Character Database.
constexpr CodePointRange kEscapedRanges[] = {
#include "src/main/script_quote_ranges.inc"
};

bool needs_code_point_escape(char32_t c) {
  const auto* it =
      std::upper_bound(std::begin(kEscapedRanges), std::end(kEscapedRanges), c,
                       [](char32_t v, const CodePointRange& r) { return v < r.first; });
  return it != std::begin(kEscapedRanges) && c <= std::prev(it)->last;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string quote_for_script(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = text::next_utf8_char(text, i);
    switch (c) {
      case U'\\':
        out += "\\\\";
        continue;
      case U'"':
        out += "\\\"";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\0':
        // "\0" before a digit would read as a legacy octal escape (or fail in strict code), so
        // that one NUL takes the code-point form, which means the same character.
        out += (i < text.size() && is_ascii_digit(text[i])) ? "\\u{0}" : "\\0";
        continue;
      default:
        break;
    }
    if (needs_code_point_escape(c)) {
      char hex[8];
      const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
      out += "\\u{";
      out.append(hex, end);
      out += '}';
    } else if (c == U'\uFFFD' && i - start == 1) {
      out += "\xEF\xBF\xBD";  // an ill-formed byte, read as the replacement character
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  out += '"';
  return out;
}

}  // namespace orvik::main
