// Building a URL pattern from its components and matching a URL against it
// (https://urlpattern.spec.whatwg.org/#url-pattern-create, #url-pattern-match).
#include "platform/url/url_pattern.h"

#include <charconv>

namespace orvik::url {
namespace {

using detail::PatternComponent;

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool hostname_pattern_is_an_ipv6_address(std::string_view input) {
  // The length test makes input[1] valid to read. Besides a plain "[", a bracket behind a group's
  // "{" or an escaping "\" counts as the start of an IPv6 address.
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

std::string component_or_wildcard(const std::optional<std::string>& value) {
  return value.value_or("*");
}

}  // namespace

// Works on a copy, so init stays as the caller gave it. The protocol is compiled before the rest
// because its matches decide how the pathname is compiled. The first component refused ends the
// work with its error text.
std::expected<UrlPattern, std::string> UrlPattern::compile(const UrlPatternInit& init) {
  // https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit with type "pattern" and no base
  // URL: the texts stay as they are but for the delimiters a caller may have left on them.
  UrlPatternInit processed = init;
  // One delimiter is removed from each text, so "https:" becomes "https" and "?a=*" becomes "a=*".
  if (processed.protocol && processed.protocol->ends_with(':')) processed.protocol->pop_back();
  if (processed.search && processed.search->starts_with('?')) processed.search->erase(0, 1);
  if (processed.hash && processed.hash->starts_with('#')) processed.hash->erase(0, 1);

  std::string protocol = component_or_wildcard(processed.protocol);
  std::string port = component_or_wildcard(processed.port);
  // The parser stores no port when it is the scheme's default, so a pattern of "https" with "443"
  // has to ask for an empty port to match such URLs. This compares the protocol's text: "http*"
  // with "80" keeps its port.
  if ((protocol == "http" || protocol == "ws") && port == "80") port.clear();
  if ((protocol == "https" || protocol == "wss") && port == "443") port.clear();
  if (protocol == "ftp" && port == "21") port.clear();

  UrlPattern pattern;
  auto build = [](detail::GlobPattern& out, std::string_view text, PatternComponent kind,
                  bool special,
                  std::optional<std::string>& normalized) -> std::expected<void, std::string> {
    auto compiled = detail::compile_component(text, kind, special);
    if (!compiled) return std::unexpected(compiled.error());
    out = std::move(*compiled);
    // Read from out, not from compiled, whose contents have just been moved away.
    normalized = out.pattern_string;
    return {};
  };
  UrlPatternInit& normalized = pattern.components_;
  if (auto r = build(pattern.protocol_, protocol, PatternComponent::kProtocol, false,
                     normalized.protocol);
      !r) {
    return std::unexpected(r.error());
  }
  bool special = false;
  // The compiled pattern is asked, not its text, so a protocol such as "http*" counts as special
  // because it matches "http". One matching scheme is enough.
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    special = special || pattern.protocol_.matches(scheme);
  }
  std::string hostname = component_or_wildcard(processed.hostname);
  PatternComponent hostname_kind = hostname_pattern_is_an_ipv6_address(hostname)
                                       ? PatternComponent::kIpv6Hostname
                                       : PatternComponent::kHostname;
  struct Step {
    detail::GlobPattern* out;
    std::string text;
    PatternComponent kind;
    std::optional<std::string>* normalized;
  };
  // Each step points into pattern, which must stay where it is until the loop is done. The
  // pathname's kind depends on special, so this table can only be built after the loop over the
  // schemes.
  const Step steps[] = {
      {&pattern.username_, component_or_wildcard(processed.username), PatternComponent::kUsername,
       &normalized.username},
      {&pattern.password_, component_or_wildcard(processed.password), PatternComponent::kPassword,
       &normalized.password},
      {&pattern.hostname_, hostname, hostname_kind, &normalized.hostname},
      {&pattern.port_, port, PatternComponent::kPort, &normalized.port},
      {&pattern.pathname_, component_or_wildcard(processed.pathname),
       special ? PatternComponent::kPathname : PatternComponent::kOpaquePathname,
       &normalized.pathname},
      {&pattern.search_, component_or_wildcard(processed.search), PatternComponent::kSearch,
       &normalized.search},
      {&pattern.hash_, component_or_wildcard(processed.hash), PatternComponent::kHash,
       &normalized.hash},
  };
  for (const Step& step : steps) {
    if (auto r = build(*step.out, step.text, step.kind, special, *step.normalized); !r)
      return std::unexpected(r.error());
  }
  return pattern;
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match, for a URL already parsed. Nothing here
// allocates: every component is a view into the URL's serialization, the port is written into a
// small buffer.
bool UrlPattern::matches(const Url& url) const {
  // A port is at most 65535, five digits, so eight bytes suffice and ec needs no look. Without a
  // port the view stays empty, which is what a cleared default port in compile is meant to match.
  char port_digits[8];
  std::string_view port;
  if (auto p = url.port()) {
    auto [end, ec] = std::to_chars(port_digits, port_digits + sizeof port_digits, *p);
    port = std::string_view(port_digits, static_cast<std::size_t>(end - port_digits));
  }
  // All eight components must match, and the first that does not ends the test. An absent query or
  // fragment is compared as empty text.
  return protocol_.matches(url.scheme()) && username_.matches(url.username()) &&
         password_.matches(url.password()) && hostname_.matches(url.hostname()) &&
         port_.matches(port) && pathname_.matches(url.pathname_view()) &&
         search_.matches(url.query().value_or(std::string_view{})) &&
         hash_.matches(url.fragment().value_or(std::string_view{}));
}

}  // namespace orvik::url
