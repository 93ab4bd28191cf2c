// URL patterns of fixed text and "*".
#include "platform/url/url_pattern.h"

namespace orvik::url {

std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view) {
  return std::unexpected(std::string("not implemented yet"));
}
std::expected<UrlPattern, std::string> UrlPattern::compile(const UrlPatternInit&) {
  return std::unexpected(std::string("not implemented yet"));
}
bool UrlPattern::matches(const Url&) const { return false; }
bool UrlPattern::Component::matches(std::string_view) const { return false; }

}  // namespace orvik::url
