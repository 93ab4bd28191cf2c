// Percent-encoding and -decoding with the URL Standard's encode sets
// (https://url.spec.whatwg.org/#percent-encoded-bytes). The parser works on UTF-8 bytes: every byte
// of a code point above U+007E is in every set, so encoding byte by byte is the same as the
// standard's code point by code point encoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvik::url::detail {

// A set of bytes as a table of all 256 byte values, so that asking whether a byte is in it is one
// look-up with no range test.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr ByteSet with(std::string_view chars) const {
    ByteSet s = *this;
    for (char c : chars) s.bits_[static_cast<unsigned char>(c)] = true;
    return s;
  }
  constexpr ByteSet with_range(unsigned first, unsigned last) const {
    ByteSet s = *this;
    for (unsigned i = first; i <= last; ++i) s.bits_[i] = true;
    return s;
  }
  constexpr ByteSet complement() const {
    ByteSet s;
    for (unsigned i = 0; i < 256; ++i) s.bits_[i] = !bits_[i];
    return s;
  }
  constexpr bool contains(unsigned char byte) const { return bits_[byte]; }

  // The offset of the first byte of s from `from` on that is in the set, or s.size(). Four
  // bytes a step while none of them is: the look-ups are independent, so they overlap.
  std::size_t find_in(std::string_view s, std::size_t from = 0) const {
    std::size_t i = from, n = s.size();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    while (i + 4 <= n && !(bits_[p[i]] | bits_[p[i + 1]] | bits_[p[i + 2]] | bits_[p[i + 3]]))
      i += 4;
    while (i < n && !bits_[p[i]]) ++i;
    return i;
  }

 private:
  std::array<bool, 256> bits_{};
};

// An encode set over bytes. The C0 control percent-encode set is the C0 controls and every code
// point above U+007E; every byte of such a code point's UTF-8 is 0x80 or above, so every set holds
// 0x00-0x1F and 0x7F-0xFF, and the sets differ only in the printable ASCII bytes they add.
using EncodeSet = ByteSet;

// https://url.spec.whatwg.org/#c0-control-percent-encode-set
inline constexpr EncodeSet kC0ControlSet = ByteSet().with_range(0x00, 0x1F).with_range(0x7F, 0xFF);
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

// out.append(bytes, n) for the short stretches that the parser appends most (a path segment, a
// query): up to sixteen bytes go as two overlapping fixed-size copies, which compile to a few
// moves instead of a call to memcpy.
inline void append_bytes(std::string& out, const char* bytes, std::size_t n) {
  std::size_t old = out.size();
  if (n > 16 || old + n > out.capacity()) {
    out.append(bytes, n);  // which also grows the string by more than it needs, unlike the below
    return;
  }
  out.resize_and_overwrite(old + n, [&](char* p, std::size_t size) {
    char* to = p + old;
    if (n >= 8) {
      std::memcpy(to, bytes, 8);
      std::memcpy(to + n - 8, bytes + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, bytes, 4);
      std::memcpy(to + n - 4, bytes + n - 4, 4);
    } else {
      for (std::size_t k = 0; k < n; ++k) to[k] = bytes[k];
    }
    return size;
  });
}

// https://url.spec.whatwg.org/#percent-encode: "%" and the byte in two upper-case hex digits.
inline void append_percent_encoded(unsigned char byte, std::string& out) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  const char encoded[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
  append_bytes(out, encoded, 3);
}

// https://url.spec.whatwg.org/#string-utf-8-percent-encode, for one byte of UTF-8, appended.
inline void percent_encode_byte(unsigned char byte, const EncodeSet& set, std::string& out) {
  if (set.contains(byte)) {
    append_percent_encoded(byte, out);
  } else {
    out.push_back(static_cast<char>(byte));
  }
}

// The same for a run of bytes; bytes outside the set are copied in stretches.
inline void percent_encode(std::string_view input, const EncodeSet& set, std::string& out) {
  std::size_t start = 0;
  for (std::size_t i = set.find_in(input); i < input.size(); i = set.find_in(input, start)) {
    out.append(input, start, i - start);
    append_percent_encoded(static_cast<unsigned char>(input[i]), out);
    start = i + 1;
  }
  out.append(input, start, input.size() - start);
}

// How a state of the parser takes a run of input: up to the first of its delimiters, each byte
// percent-encoded when it is in the state's encode set, else copied. One table finds the next
// byte that is not simply copied, so the run is read once; a delimiter wins over the encode set
// ("?" is in the path percent-encode set but ends a path segment).
class EncodedRun {
 public:
  constexpr EncodedRun(const EncodeSet& set, std::string_view delimiters)
      : delimiters_(ByteSet().with(delimiters)), attention_(set.with(delimiters)) {}

  // Appends input's bytes before its first delimiter to out, percent-encoded by the set, and
  // returns how many bytes it took.
  [[gnu::always_inline]] std::size_t append(std::string_view input, std::string& out) const {
    std::size_t start = 0;
    while (true) {
      std::size_t i = attention_.find_in(input, start);
      append_bytes(out, input.data() + start, i - start);
      if (i == input.size() || delimiters_.contains(static_cast<unsigned char>(input[i]))) return i;
      append_percent_encoded(static_cast<unsigned char>(input[i]), out);
      start = i + 1;
    }
  }

 private:
  ByteSet delimiters_;
  ByteSet attention_;  // the delimiters and the set: the bytes that are not simply copied
};

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input);

constexpr bool is_ascii_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_alphanumeric(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
constexpr char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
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
