// URL patterns by the URL Pattern Standard (https://urlpattern.spec.whatwg.org/), limited to the
// patterns the permission check uses: each component is fixed text and "*" wildcards. Anything else
// (named groups, regular expressions, modifiers, groups) is refused when a pattern is built, so
// that a pattern never means more than its text plainly says.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/pattern_canonicalize.h"
#include "platform/url/url.h"

namespace orvik::url {

struct UrlPatternInit {  // each component absent (nullopt) or a pattern text
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash;
};

// The URL Pattern standard's constructor-string parsing ("https://*.example.org") into init
// components. Refuses (error text) any pattern syntax other than fixed text and "*".
std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view text);

class UrlPattern {
 public:
  // Compiles the components; an absent component becomes "*" as the standard does for
  // constructor strings where applicable. Refuses pattern syntax other than fixed text and "*".
  // (https://urlpattern.spec.whatwg.org/#url-pattern-create)
  static std::expected<UrlPattern, std::string> compile(const UrlPatternInit& init);
  bool matches(const Url& url) const;  // component by component, as the standard's test()
  // The normalized pattern string of every component (all present), as the standard's getters.
  const UrlPatternInit& components() const { return components_; }

 private:
  UrlPatternInit components_;  // the normalized pattern strings
  detail::GlobPattern protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace orvik::url
