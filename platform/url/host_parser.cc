// The host parser: IPv6 in brackets, opaque hosts of non-special URLs, and domains (which may
// turn out to be IPv4 addresses once domain-to-ASCII has run).
#include "platform/url/host_parser.h"

#include <array>

#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

namespace {

// Each byte's lower-case form when it is an ASCII alphanumeric, "-" or ".", the bytes of a domain
// that needs nothing but lower-casing; 0 for every other byte.
constexpr std::array<char, 256> kPlainDomainLower = [] {
  std::array<char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (is_ascii_alphanumeric(c) || c == '-' || c == '.') table[b] = ascii_lower(c);
  }
  return table;
}();

}  // namespace

// Appends the domain's ASCII form when the domain is non-empty, made of ASCII alphanumerics, "-"
// and ".", and has no label that starts with "xn--" (ASCII case-insensitively); false otherwise,
// with output as it was. For such a domain domain_of_host_text gives the same: it holds no "%",
// so percent-decoding leaves it as it is; it is ASCII, so it is well-formed UTF-8; domain to
// ASCII (domain_to_ascii) lower-cases ASCII labels that are not "xn--" labels and sends nothing
// to UTS #46; the result is not empty and holds no forbidden domain code point.
bool plain_ascii_domain(std::string_view input, std::string& output) {
  if (input.empty()) return false;
  bool plain = true;
  std::size_t start = output.size(), n = input.size();
  output.resize_and_overwrite(start + n, [&plain, start, n, in = input.data()](char* p,
                                                                               std::size_t) {
    // Copies in locals: a store through a char pointer could alias anything, captured references
    // included, which would make the loop read them again after every byte.
    char* out = p + start;
    bool label_start = true;
    for (std::size_t i = 0; i < n; ++i) {
      char lower = kPlainDomainLower[static_cast<unsigned char>(in[i])];
      if (lower == 0 || (label_start && lower == 'x' && n - i >= 4 &&
                         ascii_lower(in[i + 1]) == 'n' && in[i + 2] == '-' && in[i + 3] == '-')) {
        plain = false;
        return start;
      }
      out[i] = lower;
      label_start = lower == '.';
    }
    return start + n;
  });
  return plain;
}

// Steps 4 to 7 of the host parser: percent-decoding, UTF-8 decoding and domain to ASCII.
std::optional<std::string> domain_of_host_text(std::string_view input) {
  // UTF-8 decode without BOM replaces ill-formed bytes by U+FFFD, which domain-to-ASCII refuses,
  // so ill-formed bytes are a failure either way.
  std::string domain = percent_decode(input);
  if (!is_valid_utf8(domain)) return std::nullopt;
  return domain_to_ascii(domain);
}

// https://url.spec.whatwg.org/#concept-host-parser
bool parse_host(std::string_view input, bool is_opaque, std::string& output) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return false;
    std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return false;
    output.push_back('[');
    output += serialize_ipv6(*address);
    output.push_back(']');
    return true;
  }
  if (is_opaque) {
    std::optional<std::string> host = parse_opaque_host(input);
    if (!host) return false;
    output += *host;
    return true;
  }
  std::size_t start = output.size();
  if (!plain_ascii_domain(input, output)) {
    std::optional<std::string> ascii_domain = domain_of_host_text(input);
    if (!ascii_domain) return false;
    output += *ascii_domain;
  }
  std::string_view ascii_domain = std::string_view(output).substr(start);
  if (ends_in_a_number(ascii_domain)) {
    std::optional<std::uint32_t> ipv4 = parse_ipv4(ascii_domain);
    if (!ipv4) return false;
    output.resize(start);
    output += serialize_ipv4(*ipv4);
  }
  return true;
}

std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  std::string output;
  if (!parse_host(input, is_opaque, output)) return std::nullopt;
  return output;
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::optional<std::string> parse_opaque_host(std::string_view input) {
  for (char c : input) {
    if (is_forbidden_host_code_point(c)) return std::nullopt;
  }
  std::string output;
  output.reserve(input.size());
  percent_encode(input, kC0ControlSet, output);
  return output;
}

}  // namespace orvik::url::detail
