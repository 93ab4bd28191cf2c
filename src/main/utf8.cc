// Strict UTF-8 decoding (no overlong forms, no surrogates, nothing above U+10FFFF).
#include "src/main/utf8.h"

namespace orvik::desktop {

char32_t next_utf8_char(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  }
  if (len == 0 || i + len > text.size() || byte(1) < lo || byte(1) > hi) {
    ++i;
    return U'\uFFFD';
  }
  char32_t c = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(k) & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    c = (c << 6) | (byte(k) & 0x3F);
  }
  i += len;
  return c;
}

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    next_utf8_char(bytes, i);
    if (i - start == 1 && static_cast<unsigned char>(bytes[start]) >= 0x80)
      out += "\xEF\xBF\xBD";
    else
      out.append(bytes.substr(start, i - start));
  }
  return out;
}

}  // namespace orvik::desktop
