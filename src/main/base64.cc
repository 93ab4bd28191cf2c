// Base64 decoding for update chunks. Chunks are large (a page sends megabytes at a time) and
// the decode runs on the main thread, so the common case of four plain symbols is handled a
// group at a time; anything else (white space, '=', a bad byte) goes through the byte-wise path.
#include "src/main/base64.h"

#include <array>

namespace orvik::desktop {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;
constexpr std::uint8_t kSkip = 0xFE;
constexpr std::uint8_t kEnd = 0xFD;

constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> t{};
  for (auto& v : t) v = kInvalid;
  for (int i = 0; i < 26; ++i) {
    t['A' + i] = static_cast<std::uint8_t>(i);
    t['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) t['0' + i] = static_cast<std::uint8_t>(52 + i);
  t['+'] = 62;
  t['/'] = 63;
  t['\t'] = t['\n'] = t['\r'] = t[' '] = kSkip;
  t['='] = kEnd;
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = make_table();

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view data) {
  std::vector<std::uint8_t> out(data.size() / 4 * 3 + 3);
  std::uint8_t* dst = out.data();
  const auto* src = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  std::size_t i = 0;
  std::uint32_t bits = 0;  // pending bits, right-aligned
  int pending = 0;         // how many of them

  while (i < n) {
    // Fast path: four symbols at once while nothing is pending between groups.
    if (pending == 0) {
      while (i + 4 <= n) {
        const std::uint32_t a = kTable[src[i]], b = kTable[src[i + 1]], c = kTable[src[i + 2]],
                            d = kTable[src[i + 3]];
        if ((a | b | c | d) >= 64) break;
        const std::uint32_t v = (a << 18) | (b << 12) | (c << 6) | d;
        dst[0] = static_cast<std::uint8_t>(v >> 16);
        dst[1] = static_cast<std::uint8_t>(v >> 8);
        dst[2] = static_cast<std::uint8_t>(v);
        dst += 3;
        i += 4;
      }
      if (i >= n) break;
    }
    const std::uint8_t v = kTable[src[i++]];
    if (v < 64) {
      bits = (bits << 6) | v;
      pending += 6;
      if (pending >= 8) {
        pending -= 8;
        *dst++ = static_cast<std::uint8_t>(bits >> pending);
        bits &= (1u << pending) - 1;
      }
    } else if (v == kSkip) {
      continue;
    } else if (v == kEnd) {
      break;
    } else {
      return std::nullopt;
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return out;
}

}  // namespace orvik::desktop
