// Base64 decoding for update chunks. Chunks are large (a page sends megabytes at a time) and
// the decode runs on the main thread, so the common case of plain symbols is handled two groups
// of four at a time, through tables that hold each symbol's bits already in place; anything
// else (white space, '=', a bad byte) goes through the byte-wise path.
#include "src/main/base64.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orvik::main {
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

// A symbol's six bits shifted to their place in a group of four (the first symbol's highest);
// kNotPlain for anything but the 64 symbols, so one test covers a whole group.
constexpr std::uint32_t kNotPlain = 0x80000000u;
constexpr std::array<std::uint32_t, 256> make_shifted(int shift) {
  std::array<std::uint32_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = kTable[c] < 64 ? static_cast<std::uint32_t>(kTable[c]) << shift : kNotPlain;
  return t;
}
constexpr std::array<std::uint32_t, 256> kAt0 = make_shifted(18), kAt1 = make_shifted(12),
                                         kAt2 = make_shifted(6), kAt3 = make_shifted(0);

std::uint32_t group(const unsigned char* s) {
  return kAt0[s[0]] | kAt1[s[1]] | kAt2[s[2]] | kAt3[s[3]];
}

void put(std::uint8_t* dst, std::uint32_t v) {
  dst[0] = static_cast<std::uint8_t>(v >> 16);
  dst[1] = static_cast<std::uint8_t>(v >> 8);
  dst[2] = static_cast<std::uint8_t>(v);
}

#if defined(__x86_64__)
// Thirty-two symbols at a time with AVX2, on processors that have it: each symbol is checked
// against the alphabet and turned into its six bits through tables indexed by its two nibbles,
// and the bits are then packed into 24 bytes. Returns how many symbols it took (a multiple of
// 32); it stops before a block holding anything but the 64 symbols, which the caller then
// takes on. Writes 32 bytes for every 24 it produces, so `room` must exceed the output by 8.
__attribute__((target("avx2"))) std::size_t decode_blocks_avx2(const unsigned char* src,
                                                               std::size_t n, std::uint8_t* dst,
                                                               std::size_t room) {
  // Bit sets by low and by high nibble: a byte is a symbol when its two sets do not meet.
  const __m256i by_low =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                       0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i by_high =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  // What to add to a symbol for its value, by high nibble ('/' takes the entry before its own).
  const __m256i shift = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i slash = _mm256_set1_epi8('/');
  // The three bytes of each group of four, in order, then the twelve bytes of each half together.
  const __m256i pick = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                        1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t i = 0, out = 0;
  while (i + 32 <= n && out + 32 <= room) {
    const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(in, 4), nibble);
    const __m256i low = _mm256_and_si256(in, nibble);
    if (!_mm256_testz_si256(_mm256_shuffle_epi8(by_low, low), _mm256_shuffle_epi8(by_high, high)))
      break;
    const __m256i roll = _mm256_add_epi8(_mm256_cmpeq_epi8(in, slash), high);
    const __m256i values = _mm256_add_epi8(in, _mm256_shuffle_epi8(shift, roll));
    // (a << 6 | b) and (c << 6 | d) in 16 bits, then both in the 24 bits of each group.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, pick), join);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + out), bytes);
    i += 32;
    out += 24;
  }
  return i;
}

bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view data) {
  std::vector<std::uint8_t> out;
  if (!decode_base64_into(data, out)) return std::nullopt;
  return out;
}

bool decode_base64_into(std::string_view data, std::vector<std::uint8_t>& out) {
  // Room for the vector unit's last 32-byte store.
  out.resize(data.size() / 4 * 3 + 3 + 8);
  std::uint8_t* dst = out.data();
  const auto* src = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  std::size_t i = 0;
  std::uint32_t bits = 0;  // pending bits, right-aligned
  int pending = 0;         // how many of them

  while (i < n) {
    // Fast path: groups of four symbols while nothing is pending between groups.
    if (pending == 0) {
#if defined(__x86_64__)
      if (has_avx2()) {
        const std::size_t taken = decode_blocks_avx2(
            src + i, n - i, dst, out.size() - static_cast<std::size_t>(dst - out.data()));
        i += taken;
        dst += taken / 4 * 3;
      }
#endif
      while (i + 8 <= n) {
        const std::uint32_t x = group(src + i), y = group(src + i + 4);
        if ((x | y) & kNotPlain) break;
        put(dst, x);
        put(dst + 3, y);
        dst += 6;
        i += 8;
      }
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
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  return true;
}

}  // namespace orvik::main
