// Accessors of a parsed URL: views into its serialization, so reading a component never allocates.
#include "platform/url/url.h"

namespace orvik::url {

// Cuts each component out of href_ by stored offsets. The views stay valid only as long as the Url
// and its string are neither changed nor destroyed. Absent host, query and fragment come back as
// nullopt, distinct from empty ones, while hostname() folds both cases into "".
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
  // fragment_begin_ lies after the "#", so one is taken off: in "a:b?q#f" the query runs from 4 to
  // 6 - 1 = 5.
  std::size_t end = has_fragment_ ? fragment_begin_ - 1 : href_.size();
  return std::string_view(href_).substr(query_begin_, end - query_begin_);
}
std::optional<std::string_view> Url::fragment() const {
  if (!has_fragment_) return std::nullopt;
  return std::string_view(href_).substr(fragment_begin_);
}
}  // namespace orvik::url
