// Scheme facts, Windows drive letters and path shortening for the URL record.
#include "platform/url/url_record.h"

#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

void UrlRecord::shorten_path() {
  if (scheme == "file" && path_has_one_segment() && is_normalized_windows_drive_letter(first_segment())) {
    return;
  }
  if (path.empty()) return;
  path.resize(path.rfind('/'));
}

UrlRecord record_of(const Url& url) {
  UrlRecord record;
  record.scheme = url.scheme();
  record.username = url.username();
  record.password = url.password();
  if (auto host = url.host()) record.host = std::string(*host);
  record.port = url.port();
  record.path = url.pathname_view();
  record.opaque_path = url.has_opaque_path();
  if (auto query = url.query()) record.query = std::string(*query);
  if (auto fragment = url.fragment()) record.fragment = std::string(*fragment);
  return record;
}

}  // namespace orvik::url::detail
