// The host parser and its helpers (https://url.spec.whatwg.org/#host-parsing). A host is kept in
// its serialized form: that is all the parser, the serializer and the origin ever need of it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::url::detail {

// https://url.spec.whatwg.org/#concept-host-parser; nullopt is failure. The result is the host
// serialized (https://url.spec.whatwg.org/#concept-host-serializer).
std::optional<std::string> parse_host(std::string_view input, bool is_opaque);
// The same, appended to output; false is failure (output is then unspecified).
bool parse_host(std::string_view input, bool is_opaque, std::string& output);

// Steps 4 to 7 of the host parser for a special URL's host text: percent-decode, UTF-8 decode,
// domain to ASCII; nullopt is failure. The result has not been checked for IPv4 yet.
std::optional<std::string> domain_of_host_text(std::string_view input);
// The same for a text of ASCII alphanumerics, "-" and "." with no "xn--" label, appended to output
// without going through those steps; false (output as it was) for any other text.
bool plain_ascii_domain(std::string_view input, std::string& output);

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::optional<std::string> parse_opaque_host(std::string_view input);

// https://url.spec.whatwg.org/#concept-domain-to-ascii, with beStrict false.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// Whether a domain's labels (as Unicode) satisfy the Bidi Rule of RFC 5893, section 2, as UTS #46
// CheckBidi asks: every label when any label holds right-to-left text, none otherwise.
bool satisfies_bidi_rule(const std::vector<std::u32string>& labels);

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address);

// https://url.spec.whatwg.org/#forbidden-host-code-point
constexpr bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
constexpr bool is_forbidden_domain_code_point(char c) {
  auto b = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || b <= 0x1F || c == '%' || b == 0x7F;
}

}  // namespace orvik::url::detail
