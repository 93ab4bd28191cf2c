// Reader of version texts. Only the fixed version of the built-in configuration goes through it,
// but it follows the grammar in full so that a malformed value is caught, never half-read.
#include "context/semver.h"

#include <charconv>
#include <cstdint>

namespace orvik::context {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// <numeric identifier>: "0", or a non-zero digit followed by digits.
bool is_numeric_identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return s.size() == 1 || s[0] != '0';
}

std::optional<std::uint64_t> read_number(std::string_view s) {
  if (!is_numeric_identifier(s)) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;  // too large
  return value;
}

// Dot-separated identifiers, each non-empty; in a pre-release a purely numeric one must not
// start with a zero, while build metadata allows that ("+001").
bool valid_identifiers(std::string_view s, bool pre_release) {
  if (s.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty()) return false;
    bool numeric = true;
    for (char c : part) {
      if (!is_identifier_char(c)) return false;
      numeric = numeric && is_digit(c);
    }
    if (pre_release && numeric && !is_numeric_identifier(part)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::optional<shell::SemVer> parse_semver(std::string_view text) {
  std::string_view build;
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    build = text.substr(plus + 1);
    if (!valid_identifiers(build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::string_view pre;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    if (!valid_identifiers(pre, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto first = text.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  auto major = read_number(text.substr(0, first));
  auto minor = read_number(text.substr(first + 1, second - first - 1));
  auto patch = read_number(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  return shell::SemVer{*major, *minor, *patch, std::string(pre), std::string(build)};
}

}  // namespace orvik::context
