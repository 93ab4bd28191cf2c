// Accessors of a parsed URL: views into its serialization.
#include "platform/url/url.h"

namespace orvik::url {

std::string_view Url::scheme() const { return std::string_view(href_).substr(0, scheme_end_); }
std::string_view Url::username() const {
  return std::string_view(href_).substr(username_begin_, username_end_ - username_begin_);
}
std::string_view Url::password() const {
  return std::string_view(href_).substr(password_begin_, password_end_ - password_begin_);
}
std::optional<std::string_view> Url::host() const {
  if (!has_host_) return std::nullopt;
  return std::string_view(href_).substr(host_begin_, host_end_ - host_begin_);
}
std::string_view Url::hostname() const { return host().value_or(std::string_view{}); }
std::string_view Url::pathname_view() const {
  return std::string_view(href_).substr(path_begin_, path_end_ - path_begin_);
}
std::optional<std::string_view> Url::query() const {
  if (!has_query_) return std::nullopt;
  std::size_t end = has_fragment_ ? fragment_begin_ - 1 : href_.size();
  return std::string_view(href_).substr(query_begin_, end - query_begin_);
}
std::optional<std::string_view> Url::fragment() const {
  if (!has_fragment_) return std::nullopt;
  return std::string_view(href_).substr(fragment_begin_);
}
Origin Url::origin() const { return Origin{}; }
std::string Origin::serialize() const { return "null"; }
bool operator==(const Origin& a, const Origin& b) {
  if (a.opaque || b.opaque) return false;
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}
std::expected<Url, std::string> parse(std::string_view, const Url*) {
  return std::unexpected(std::string("not implemented yet"));
}
bool same_origin(const Url& a, const Url& b) { return a.origin() == b.origin(); }

}  // namespace orvik::url
