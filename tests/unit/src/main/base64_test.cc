// The update chunk decoder: white space, padding, the alphabet, and the group fast path.
#include "src/main/base64.h"

#include <array>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "tests/unit/src/main/base64_encode.h"

namespace orvik::main {
namespace {

std::optional<std::string> decode(std::string_view data) {
  const auto bytes = decode_base64(data);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

struct Case {
  std::string_view name;
  std::string_view data;
  std::optional<std::string_view> bytes;  // nullopt: the chunk fails
};

constexpr std::array kCases = {
    Case{"empty", "", ""},
    Case{"one group", "TWFu", "Man"},
    Case{"padded two bytes", "TWE=", "Ma"},
    Case{"unpadded two bytes", "TWE", "Ma"},
    Case{"two symbols give one byte", "TQ", "M"},
    Case{"one symbol gives nothing", "T", ""},
    Case{"white space anywhere", " T\tW\r\nF u ", "Man"},
    Case{"white space splits groups", "TW Fu TWFu", "ManMan"},
    Case{"anything after the first = is ignored", "TWE=x-_\x80", "Ma"},
    Case{"= in the middle ends the input", "TW=Fu", "M"},
    Case{"leading = gives nothing", "=TWFu", ""},
    Case{"padding is not verified", "TQ=", "M"},
    Case{"url-safe minus fails", "TW-u", std::nullopt},
    Case{"url-safe underscore fails", "TW_u", std::nullopt},
    Case{"other control byte fails", "TWFu\x0b", std::nullopt},
    Case{"NUL fails", std::string_view("TW\0u", 4), std::nullopt},
    Case{"byte above 127 fails", "TWFu\xc3\xa9", std::nullopt},
    Case{"bad byte after good groups fails", "TWFuTWFuTWFu!", std::nullopt},
};

TEST(Base64, DecodesChunksByTheRules) {
  for (const auto& [name, data, bytes] : kCases) {
    SCOPED_TRACE(name);
    const auto got = decode(data);
    if (!bytes) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, *bytes);
    }
  }
}

TEST(Base64, RoundTripsEveryLengthWithAndWithoutLineBreaks) {
  std::mt19937 rng(7);
  for (std::size_t length = 0; length < 300; ++length) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const std::string encoded = test::encode_base64(bytes);
    EXPECT_EQ(decode(encoded), bytes) << length;
    std::string wrapped;  // MIME style: a line break every 76 characters
    for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";
    EXPECT_EQ(decode(wrapped), bytes) << length;
  }
}

// Long chunks go through the decoder's block paths (32 symbols at a time where the processor
// has the instructions); one byte changed anywhere, or any byte value in the middle of a
// block, must give what the rules say.
TEST(Base64, EveryByteValueAtEveryPlaceOfALongChunk) {
  std::mt19937 rng(11);
  std::string bytes(768, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  const std::string encoded = test::encode_base64(bytes);  // 1024 symbols, no padding
  ASSERT_EQ(decode(encoded), bytes);
  for (std::size_t at = 0; at < 96; ++at) {
    std::string spaced = encoded;
    spaced.insert(at, " ");
    EXPECT_EQ(decode(spaced), bytes) << "space at " << at;
    std::string broken = encoded;
    broken[at] = '-';
    EXPECT_FALSE(decode(broken).has_value()) << "'-' at " << at;
    std::string ended = encoded;
    ended[at] = '=';
    EXPECT_EQ(decode(ended), decode(encoded.substr(0, at))) << "'=' at " << at;
  }
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int value = 0; value < 256; ++value) {
    const char c = static_cast<char>(value);
    std::string changed = encoded;
    changed[45] = c;  // inside the second block of 32
    const auto got = decode(changed);
    if (const auto pos = alphabet.find(c); pos != std::string_view::npos) {
      ASSERT_TRUE(got.has_value()) << value;
      // The same text with a space after every symbol takes the byte-wise path only.
      std::string slow;
      for (char x : changed) (slow += x) += ' ';
      EXPECT_EQ(got, decode(slow)) << value;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      EXPECT_TRUE(got.has_value()) << value;
    } else if (c == '=') {
      EXPECT_EQ(got, decode(encoded.substr(0, 45))) << value;
    } else {
      EXPECT_FALSE(got.has_value()) << value;
    }
  }
}

}  // namespace
}  // namespace orvik::main
