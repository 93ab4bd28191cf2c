// The URL serializer (https://url.spec.whatwg.org/#concept-url-serializer). It writes the href
// once and notes where each component starts and ends, so that a Url's accessors are views.
#include <charconv>

#include "platform/url/url_record.h"

namespace orvik::url::detail {

Url UrlBuilder::serialize(const UrlRecord& record) {
  Url url;
  std::string& out = url.href_;
  std::size_t estimate = record.scheme.size() + 1 + record.path.size() + 8;
  if (record.host) estimate += 2 + record.host->size() + record.username.size() + record.password.size() + 8;
  if (record.query) estimate += record.query->size() + 1;
  if (record.fragment) estimate += record.fragment->size() + 1;
  out.reserve(estimate);

  auto offset = [&out] { return static_cast<std::uint32_t>(out.size()); };
  out += record.scheme;
  url.scheme_end_ = offset();
  out.push_back(':');
  url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ = offset();
  url.host_begin_ = url.host_end_ = offset();
  if (record.host) {
    out += "//";
    if (record.includes_credentials()) {
      url.username_begin_ = offset();
      out += record.username;
      url.username_end_ = url.password_begin_ = url.password_end_ = offset();
      if (!record.password.empty()) {
        out.push_back(':');
        url.password_begin_ = offset();
        out += record.password;
        url.password_end_ = offset();
      }
      out.push_back('@');
    } else {
      url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ = offset();
    }
    url.host_begin_ = offset();
    out += *record.host;
    url.host_end_ = offset();
    if (record.port) {
      out.push_back(':');
      char digits[8];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *record.port);
      out.append(digits, end);
    }
  }
  if (!record.opaque_path && !record.host && record.path.size() >= 2 && record.path[1] == '/') {
    // The path's first segment is empty and more follow: without "/." the serialization would
    // read as "scheme://segment", a host.
    out += "/.";
  }
  url.path_begin_ = offset();
  out += record.path;
  url.path_end_ = offset();
  if (record.query) {
    out.push_back('?');
    url.query_begin_ = offset();
    out += *record.query;
    url.has_query_ = true;
  }
  if (record.fragment) {
    out.push_back('#');
    url.fragment_begin_ = offset();
    out += *record.fragment;
    url.has_fragment_ = true;
  }
  url.port_ = record.port;
  url.has_host_ = record.host.has_value();
  url.opaque_path_ = record.opaque_path;
  url.special_ = is_special_scheme(record.scheme);
  return url;
}

}  // namespace orvik::url::detail
