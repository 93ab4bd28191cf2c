// The URL serializer (https://url.spec.whatwg.org/#concept-url-serializer). The record is its
// serialization already (url_record.h); what is left is the "/." before a path that could read
// as a host, and handing the string and where each component lies to the Url.
#include "platform/url/url_record.h"

namespace orvik::url::detail {

Url UrlBuilder::finish(UrlRecord&& record, bool special) {
  record.start_path();
  std::string_view path = record.path();
  if (!record.opaque_path_ && !record.has_host_ && path.size() >= 2 && path[1] == '/') {
    // The path's first segment is empty and more follow: without "/." the serialization would
    // read as "scheme://segment", a host.
    record.href_.insert(record.path_begin_, "/.");
    record.path_begin_ += 2;
    record.query_begin_ += 2;
    record.fragment_begin_ += 2;
  }
  Url url;
  url.scheme_end_ = record.scheme_end_;
  if (!record.has_host_) {
    url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ =
        record.scheme_end_ + 1;
    url.host_begin_ = url.host_end_ = record.scheme_end_ + 1;
  } else if (!record.includes_credentials()) {
    url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ =
        record.host_begin_;
  } else {
    url.username_begin_ = record.credentials_begin_;
    url.username_end_ = record.username_end_;
    url.password_begin_ = record.password_started_ ? record.password_begin_ : record.username_end_;
    url.password_end_ = record.password_started_ ? record.credentials_end_ : record.username_end_;
  }
  if (record.has_host_) {
    url.host_begin_ = record.host_begin_;
    url.host_end_ = record.host_end_;
  }
  url.path_begin_ = record.path_begin_;
  url.path_end_ = record.path_end();
  url.has_query_ = record.has_query_;
  url.query_begin_ = record.has_query_ ? record.query_begin_ : 0;
  url.has_fragment_ = record.has_fragment_;
  url.fragment_begin_ = record.has_fragment_ ? record.fragment_begin_ : 0;
  url.port_ = record.port_;
  url.has_host_ = record.has_host_;
  url.opaque_path_ = record.opaque_path_;
  url.special_ = special;
  url.href_ = std::move(record.href_);
  return url;
}

}  // namespace orvik::url::detail
