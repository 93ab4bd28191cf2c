// The URL record while the parser builds it (https://url.spec.whatwg.org/#concept-url). A list
// path is kept in its serialized form, "/" before every segment, which makes appending and
// shortening cheap and makes the record's path the very text that the serializer writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace orvik::url::detail {

struct UrlRecord {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized
  std::optional<std::uint16_t> port;
  std::string path;  // opaque path, or the list path as "/segment" per segment
  bool opaque_path = false;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // https://url.spec.whatwg.org/#include-credentials
  bool includes_credentials() const { return !username.empty() || !password.empty(); }

  // The list path's first segment (only for a non-empty list path).
  std::string_view first_segment() const {
    std::string_view p(path);
    p.remove_prefix(1);
    return p.substr(0, p.find('/'));
  }
  bool path_has_one_segment() const { return !path.empty() && path.rfind('/') == 0; }
  void append_segment(std::string_view segment) {
    path.push_back('/');
    path.append(segment);
  }
  // https://url.spec.whatwg.org/#shorten-a-urls-path
  void shorten_path();
};

// https://url.spec.whatwg.org/#special-scheme
bool is_special_scheme(std::string_view scheme);
// https://url.spec.whatwg.org/#default-port
std::optional<std::uint16_t> default_port(std::string_view scheme);
// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s);
// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s);

// The record's fields from an already parsed URL (the base of a relative reference).
UrlRecord record_of(const Url& url);

// The path that the basic URL parser gives for input from the path start state with a state
// override, on a URL record with no scheme and no host.
std::string parse_path_with_override(std::string_view input);

// https://url.spec.whatwg.org/#concept-url-serializer, keeping where each component lies.
class UrlBuilder {
 public:
  static Url serialize(const UrlRecord& record);
};

}  // namespace orvik::url::detail
