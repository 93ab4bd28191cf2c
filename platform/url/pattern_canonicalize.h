// Component patterns of URL patterns, limited to fixed text and "*": parsing a pattern string into
// its parts (https://urlpattern.spec.whatwg.org/#parse-a-pattern-string), the encoding callbacks
// that canonicalize the fixed text (https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks),
// the normalized pattern string, and matching.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::url::detail {

enum class PatternComponent {
  kProtocol,
  kUsername,
  kPassword,
  kHostname,
  kIpv6Hostname,
  kPort,
  kPathname,
  kOpaquePathname,
  kSearch,
  kHash,
};

// A compiled component: fixed texts with a "*" between each two; one text and no wildcard for a
// pattern of fixed text alone.
struct GlobPattern {
  std::vector<std::string> pieces;  // canonicalized, at least one
  std::string pattern_string;       // https://urlpattern.spec.whatwg.org/#generate-a-pattern-string

  // Whether the whole value matches, as the component's regular expression "^...$" would.
  bool matches(std::string_view value) const;
};

// Parses and canonicalizes one component's pattern string; special tells whether the protocol
// component matches a special scheme (hostnames are then domains, not opaque hosts).
std::expected<GlobPattern, std::string> compile_component(std::string_view pattern,
                                                          PatternComponent kind, bool special);

inline constexpr std::string_view kUnsupportedPatternSyntax =
    "pattern syntax other than fixed text and \"*\" is not supported";

// Whether a pattern string is made of fixed text (plain or escaped characters) and "*" wildcards
// only: no names, regular expressions, groups or modifiers.
std::expected<void, std::string> check_pattern_syntax(std::string_view pattern);

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme, from the
// protocol's pattern string.
std::expected<bool, std::string> protocol_pattern_matches_a_special_scheme(
    std::string_view protocol);

}  // namespace orvik::url::detail
