// The host parser: IPv6 in brackets, opaque hosts of non-special URLs, and domains (which may
// turn out to be IPv4 addresses once domain-to-ASCII has run).
#include "platform/url/host_parser.h"

#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

// https://url.spec.whatwg.org/#concept-host-parser
std::optional<std::string> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::nullopt;
    std::optional<Ipv6Address> address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (is_opaque) return parse_opaque_host(input);
  // UTF-8 decode without BOM replaces ill-formed bytes by U+FFFD, which domain-to-ASCII refuses,
  // so ill-formed bytes are a failure either way.
  std::string domain = percent_decode(input);
  if (!is_valid_utf8(domain)) return std::nullopt;
  std::optional<std::string> ascii_domain = domain_to_ascii(domain);
  if (!ascii_domain) return std::nullopt;
  if (ends_in_a_number(*ascii_domain)) {
    std::optional<std::uint32_t> ipv4 = parse_ipv4(*ascii_domain);
    if (!ipv4) return std::nullopt;
    return serialize_ipv4(*ipv4);
  }
  return ascii_domain;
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
