// Percent-encoding and -decoding with the URL Standard's encode sets
// (https://url.spec.whatwg.org/#percent-encoded-bytes). The parser works on UTF-8 bytes: every byte
// of a code point above U+007E is in every set, so encoding byte by byte is the same as the
// standard's code point by code point encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::url::detail {

// One bit per ASCII byte; bytes 0x7F and above are in every set.
class EncodeSet {
 public:
  constexpr EncodeSet() = default;
  constexpr EncodeSet with(std::string_view chars) const {
    EncodeSet s = *this;
    for (char c : chars) s.bits_[static_cast<unsigned char>(c)] = true;
    return s;
  }
  constexpr bool contains(unsigned char byte) const { return byte >= 0x7F || bits_[byte]; }

  static constexpr EncodeSet c0_controls() {
    EncodeSet s;
    for (unsigned i = 0; i < 0x20; ++i) s.bits_[i] = true;
    return s;
  }

 private:
  std::array<bool, 128> bits_{};
};

// https://url.spec.whatwg.org/#c0-control-percent-encode-set
inline constexpr EncodeSet kC0ControlSet = EncodeSet::c0_controls();
// https://url.spec.whatwg.org/#fragment-percent-encode-set
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
// https://url.spec.whatwg.org/#query-percent-encode-set
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
// https://url.spec.whatwg.org/#special-query-percent-encode-set
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
// https://url.spec.whatwg.org/#path-percent-encode-set
inline constexpr EncodeSet kPathSet = kQuerySet.with("?`{}");
// https://url.spec.whatwg.org/#userinfo-percent-encode-set
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]^|");

// https://url.spec.whatwg.org/#string-utf-8-percent-encode, for one byte of UTF-8, appended.
inline void percent_encode_byte(unsigned char byte, const EncodeSet& set, std::string& out) {
  if (!set.contains(byte)) {
    out.push_back(static_cast<char>(byte));
    return;
  }
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

// The same for a run of bytes; bytes outside the set are copied in stretches.
inline void percent_encode(std::string_view input, const EncodeSet& set, std::string& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    auto byte = static_cast<unsigned char>(input[i]);
    if (!set.contains(byte)) continue;
    out.append(input, start, i - start);
    percent_encode_byte(byte, set, out);
    start = i + 1;
  }
  out.append(input, start, input.size() - start);
}

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input);

constexpr bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_alphanumeric(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Whether the bytes are well-formed UTF-8 (no surrogates, no overlong forms, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);
// The bytes with every ill-formed UTF-8 sequence replaced by U+FFFD, as a decoder would
// (maximal subparts, https://encoding.spec.whatwg.org/#utf-8-decoder).
std::string replace_invalid_utf8(std::string_view bytes);

}  // namespace orvik::url::detail
