// One strict UTF-8 decoder and the White_Space table for the whole program.
#include "platform/text/utf8.h"

namespace orvik::text {

std::optional<Utf8Char> decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return Utf8Char{lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte, C0/C1 (always overlong) or F5..FF
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF) return std::nullopt;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return std::nullopt;
  return Utf8Char{code_point, length};
}

char32_t next_utf8_char(std::string_view bytes, std::size_t& i) {
  if (const auto c = decode_utf8(bytes.substr(i))) {
    i += c->length;
    return c->code_point;
  }
  ++i;
  return U'\uFFFD';
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto c = decode_utf8(bytes);
    if (!c) return false;
    bytes.remove_prefix(c->length);
  }
  return true;
}

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const auto c = decode_utf8(bytes)) {
      out.append(bytes.substr(0, c->length));
      bytes.remove_prefix(c->length);
    } else {
      out += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
    }
  }
  return out;
}

std::optional<std::size_t> utf16_length(std::string_view bytes) {
  std::size_t units = 0;
  while (!bytes.empty()) {
    const auto c = decode_utf8(bytes);
    if (!c) return std::nullopt;
    units += c->code_point >= 0x10000 ? 2 : 1;
    bytes.remove_prefix(c->length);
  }
  return units;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto c = decode_utf8(bytes);
    if (!c || !is_white_space(c->code_point)) break;
    bytes.remove_prefix(c->length);
  }
  // From the end: the last character is the one well-formed sequence that ends there.
  while (!bytes.empty()) {
    std::size_t trimmed = 0;
    for (std::size_t length = 1; length <= 4 && length <= bytes.size(); ++length) {
      const auto c = decode_utf8(bytes.substr(bytes.size() - length, length));
      if (c && c->length == length) {
        if (is_white_space(c->code_point)) trimmed = length;
        break;
      }
    }
    if (trimmed == 0) break;
    bytes.remove_suffix(trimmed);
  }
  return bytes;
}

}  // namespace orvik::text
