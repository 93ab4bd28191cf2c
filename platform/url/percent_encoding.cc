// Percent-decoding and the UTF-8 well-formedness checks that the parser needs around it.
#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

std::string percent_decode(std::string_view input) {
  std::string output;
  output.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    char c = input[i];
    if (c == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
        is_ascii_hex_digit(input[i + 2])) {
      output.push_back(static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
      i += 2;
    } else {
      output.push_back(c);
    }
  }
  return output;
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when it is ill-formed;
// on 0, *consumed is the length of the maximal subpart to replace by one U+FFFD.
std::size_t utf8_sequence(std::string_view bytes, std::size_t* consumed) {
  auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  } else {
    *consumed = 1;
    return 0;
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= bytes.size()) break;
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < lower || b > upper) break;
    lower = 0x80;
    upper = 0xBF;
  }
  if (i == need + 1) return need + 1;
  *consumed = i;
  return 0;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    std::size_t n = utf8_sequence(bytes, &consumed);
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    std::size_t n = utf8_sequence(bytes, &consumed);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      bytes.remove_prefix(consumed);
    } else {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace orvik::url::detail
