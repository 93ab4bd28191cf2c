// IPv4 addresses in every form the URL Standard accepts: one to four parts, each decimal, octal
// (leading 0) or hexadecimal (leading 0x), the last part filling the remaining bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {
namespace {

// https://url.spec.whatwg.org/#ipv4-number-parser
// Values beyond 2^32 only ever lead to failure, so the number saturates instead of growing.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;
  constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
  std::uint64_t output = 0;
  for (char c : input) {
    int digit;
    if (radix == 16) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
      digit = hex_value(c);
    } else {
      if (c < '0' || c >= '0' + radix) return std::nullopt;
      digit = c - '0';
    }
    output = output * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (output > kSaturated) output = kSaturated;
  }
  return output;
}

// https://infra.spec.whatwg.org/#strictly-split
std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

}  // namespace

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
    // A lone "." splits into two empty parts; after removing the last, the last is empty.
  }
  // The last label is a number only if it ends in a digit, a hex digit, or the "x" of "0x"; most
  // domains end in a letter past "f", and that settles it without reading the label.
  if (input.empty() ||
      !(is_ascii_hex_digit(input.back()) || input.back() == 'x' || input.back() == 'X'))
    return false;
  std::size_t dot = input.rfind('.');
  std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && is_ascii_digit(c);
  if (all_digits) return true;
  return parse_ipv4_number(last).has_value();
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  numbers.reserve(parts.size());
  for (std::string_view part : parts) {
    std::optional<std::uint64_t> n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t ipv4 = numbers.back();
  for (std::size_t counter = 0; counter + 1 < numbers.size(); ++counter) {
    ipv4 += numbers[counter] << (8 * (3 - counter));
  }
  return static_cast<std::uint32_t>(ipv4);
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address) {
  std::string output;
  output.reserve(15);
  for (int shift = 24; shift >= 0; shift -= 8) {
    output += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) output.push_back('.');
  }
  return output;
}

}  // namespace orvik::url::detail
