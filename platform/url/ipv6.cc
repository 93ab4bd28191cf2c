// IPv6 addresses: the standard's parser (with an embedded IPv4 tail) and its compressing
// serializer, which is what makes "[0:0::1]" and "[::1]" the same host.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  Ipv6Address address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t pointer = 0;
  const std::size_t size = input.size();
  // Reading past the end yields '\0', so looking one character ahead stays in bounds.
  auto c = [&](std::size_t at) { return at < size ? input[at] : '\0'; };
  auto at_eof = [&] { return pointer >= size; };

  if (c(pointer) == ':' && !at_eof()) {
    if (c(pointer + 1) != ':' || pointer + 1 >= size) return std::nullopt;
    pointer += 2;
    // The "::" takes up a piece of its own, left zero, so it stands for at least one zero piece.
    ++piece_index;
    compress = piece_index;
  }
  while (!at_eof()) {
    // Text left after eight pieces is a failure; this also keeps the writes to address in bounds.
    if (piece_index == 8) return std::nullopt;
    // The colon after a piece is consumed with that piece, so one met here is the second of a
    // "::", allowed once.
    if (input[pointer] == ':') {
      if (compress != -1) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    std::uint32_t value = 0;
    int length = 0;
    while (length < 4 && !at_eof() && is_ascii_hex_digit(input[pointer])) {
      value = value * 0x10 + static_cast<std::uint32_t>(hex_value(input[pointer]));
      ++pointer;
      ++length;
    }
    if (!at_eof() && input[pointer] == '.') {
      if (length == 0) return std::nullopt;
      // The digits just read as hex begin a dotted IPv4 tail, so they are read again as decimal.
      // The tail fills two pieces, hence the limit of 6.
      pointer -= static_cast<std::size_t>(length);
      if (piece_index > 6) return std::nullopt;
      int numbers_seen = 0;
      while (!at_eof()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (input[pointer] == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return std::nullopt;
          }
        }
        if (at_eof() || !is_ascii_digit(input[pointer])) return std::nullopt;
        while (!at_eof() && is_ascii_digit(input[pointer])) {
          int number = input[pointer] - '0';
          if (ipv4_piece == -1) {
            // A first digit of 0 must stand alone: "0" passes, "01" fails.
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++pointer;
        }
        // Two numbers share a piece: 192.168 gives 0xC0 * 0x100 + 0xA8 = 0xC0A8.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return std::nullopt;
      // Leaves before the store below, which would write the stale hex value.
      break;
    }
    if (!at_eof() && input[pointer] == ':') {
      ++pointer;
      // A single trailing colon fails ("1:"), while "1::" still has its second colon to read.
      if (at_eof()) return std::nullopt;
    } else if (!at_eof()) {
      return std::nullopt;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    // Moves the pieces after "::" to the end, last first so none is overwritten. "1::2:3" has
    // compress 2 and two swaps: 3 goes from index 3 to 7, 2 from index 2 to 6, leaving zeros
    // between.
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return std::nullopt;
  }
  return address;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of zero pieces, if longer than one piece, is compressed.
  int compress = -1, best_length = 1;
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // Strictly greater, so the earlier of two equal runs wins.
    if (j - i > best_length) {
      best_length = j - i;
      compress = i;
    }
    i = j;
  }
  std::string output;
  output.reserve(39);
  bool ignore0 = false;
  constexpr std::string_view kHex = "0123456789abcdef";
  for (int piece_index = 0; piece_index < 8; ++piece_index) {
    if (ignore0 && address[piece_index] == 0) continue;
    ignore0 = false;
    if (compress == piece_index) {
      // Past the start, the piece before has already written one colon.
      output += piece_index == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::uint16_t piece = address[piece_index];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int digit = (piece >> shift) & 0xF;
      // Drops leading zeros but keeps the last digit, so 0x00a0 gives "a0" and zero gives "0".
      if (digit != 0 || started || shift == 0) {
        output.push_back(kHex[digit]);
        started = true;
      }
    }
    if (piece_index != 7) output.push_back(':');
  }
  return output;
}

}  // namespace orvik::url::detail
