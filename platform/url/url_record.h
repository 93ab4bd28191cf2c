// The URL record while the parser builds it (https://url.spec.whatwg.org/#concept-url), kept as
// its serialization from the start (https://url.spec.whatwg.org/#concept-url-serializer) plus the
// offsets of its components.
//
// The basic URL parser sets the components in the order in which the serializer writes them:
// the scheme, the username and password, the host, the port, the path, the query, the fragment.
// When it sets one again (a file URL's host, or a relative reference's path and query after they
// were copied from the base), nothing after that one has been set yet. So every setter rewrites
// only the end of one string, and the finished record is the href, with no copy and no string
// per component; each setter checks that order in builds with assertions. A list path is kept in
// its serialized form, "/" before every segment, which makes appending and shortening cheap and
// makes the record's path the very text that the serializer writes.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"

namespace orvik::url::detail {

class UrlRecord {
 public:
  void reserve(std::size_t size) { href_.reserve(size); }

  // The scheme is the first component: setting it starts the record anew. It is ASCII
  // lower-cased as it is written (the scheme state's buffer is the input lower-cased).
  void set_scheme(std::string_view scheme);
  std::string_view scheme() const { return std::string_view(href_).substr(0, scheme_end_); }
  bool scheme_is(std::string_view scheme) const { return this->scheme() == scheme; }

  // Bytes appended to the username or the password, percent-encoded by set; the password's
  // first byte also writes the ":" before it.
  void append_username(std::string_view bytes, const EncodeSet& set);
  void append_password(std::string_view bytes, const EncodeSet& set);
  // https://url.spec.whatwg.org/#include-credentials
  bool includes_credentials() const { return credentials_end_ > credentials_begin_; }

  // The host is written between begin_host(), which clears a host set before and returns the
  // string to append the serialized host to, and end_host().
  std::string& begin_host();
  void end_host() { host_end_ = size(); }
  void set_host(std::string_view host) {
    begin_host().append(host);
    end_host();
  }
  bool has_host() const { return has_host_; }
  std::string_view host() const { return view(host_begin_, host_end_); }

  void set_port(std::optional<std::uint16_t> port);
  // Username, password, host and port of an already parsed URL (a base).
  void copy_authority(const Url& base);

  bool opaque_path() const { return opaque_path_; }
  void set_opaque_path() { opaque_path_ = true; }
  std::string_view path() const {
    return path_started_ ? view(path_begin_, path_end()) : std::string_view{};
  }
  bool path_empty() const { return path().empty(); }
  void set_path(std::string_view path) {
    clear_path();
    href_.append(path);
  }
  void clear_path();
  // The string to append an opaque path's bytes to.
  std::string& opaque_path_for_append() {
    start_path();
    return href_;
  }
  bool path_has_one_segment() const {
    std::string_view p = path();
    return !p.empty() && p.rfind('/') == 0;
  }
  void append_segment(std::string_view segment) {
    start_path();
    assert(!has_path_buffer_);
    href_.push_back('/');
    href_.append(segment);
  }
  // The path state's buffer, kept where the segment it becomes will stay: after the path and a
  // "/". It is appended to through path_buffer(), and then kept as the path's last segment (an
  // empty buffer makes an empty segment) or dropped, as a dot segment is.
  std::string& path_buffer();
  std::string_view path_buffer_view() const {
    return has_path_buffer_ ? view(path_buffer_begin_, size()) : std::string_view{};
  }
  void set_path_buffer_byte(std::size_t i, char c) { href_[path_buffer_begin_ + i] = c; }
  void keep_path_buffer();
  void drop_path_buffer();
  // https://url.spec.whatwg.org/#shorten-a-urls-path
  void shorten_path();

  // A query or fragment begins empty; begin_query() first drops a query set before.
  void begin_query();
  void reset_query();
  void set_query(std::string_view query) {
    begin_query();
    href_.append(query);
  }
  void begin_fragment();
  // The string to append the query's (or the fragment's) next bytes to: the last component.
  std::string& query_for_append();
  std::string& fragment_for_append();

 private:
  friend class UrlBuilder;
  std::uint32_t size() const { return static_cast<std::uint32_t>(href_.size()); }
  std::string_view view(std::uint32_t begin, std::uint32_t end) const {
    return std::string_view(href_.data() + begin, end - begin);
  }
  void start_authority();
  void start_path();
  std::uint32_t path_end() const {
    if (has_path_buffer_) return path_buffer_begin_ - 1;
    if (has_query_) return query_begin_ - 1;
    if (has_fragment_) return fragment_begin_ - 1;
    return size();
  }

  std::string href_;
  std::uint32_t scheme_end_ = 0;  // offset of ':'
  bool has_authority_ = false;    // "//" written
  std::uint32_t credentials_begin_ = 0, credentials_end_ = 0;
  std::uint32_t username_end_ = 0, password_begin_ = 0;  // valid when credentials are included
  bool password_started_ = false;
  bool has_host_ = false;
  std::uint32_t host_begin_ = 0, host_end_ = 0;
  std::optional<std::uint16_t> port_;
  bool path_started_ = false;
  bool opaque_path_ = false;
  std::uint32_t path_begin_ = 0;
  bool has_path_buffer_ = false;
  std::uint32_t path_buffer_begin_ = 0;  // after its "/"
  bool has_query_ = false;
  std::uint32_t query_begin_ = 0;  // after '?'
  bool has_fragment_ = false;
  std::uint32_t fragment_begin_ = 0;  // after '#'
};

// The setters that run for every segment and every query and fragment are defined here, so that
// the states' code inlines them.
inline void UrlRecord::start_path() {
  if (path_started_) return;
  assert(!has_query_ && !has_fragment_);
  path_started_ = true;
  path_begin_ = size();
}

inline std::string& UrlRecord::path_buffer() {
  if (!has_path_buffer_) {
    start_path();
    assert(!has_query_ && !has_fragment_);
    href_.push_back('/');
    has_path_buffer_ = true;
    path_buffer_begin_ = size();
  }
  return href_;
}

inline void UrlRecord::keep_path_buffer() {
  if (has_path_buffer_) {
    has_path_buffer_ = false;
  } else {
    append_segment("");
  }
}

inline void UrlRecord::drop_path_buffer() {
  if (!has_path_buffer_) return;
  href_.resize(path_buffer_begin_ - 1);
  has_path_buffer_ = false;
}

inline void UrlRecord::begin_query() {
  assert(!has_fragment_ && !has_path_buffer_);
  start_path();
  href_.resize(path_end());
  has_query_ = true;
  href_.push_back('?');
  query_begin_ = size();
}

inline void UrlRecord::begin_fragment() {
  assert(!has_fragment_ && !has_path_buffer_);
  start_path();
  has_fragment_ = true;
  href_.push_back('#');
  fragment_begin_ = size();
}

inline std::string& UrlRecord::query_for_append() {
  assert(has_query_ && !has_fragment_);
  return href_;
}

inline std::string& UrlRecord::fragment_for_append() {
  assert(has_fragment_);
  return href_;
}

// https://url.spec.whatwg.org/#special-scheme
bool is_special_scheme(std::string_view scheme);
// https://url.spec.whatwg.org/#default-port
std::optional<std::uint16_t> default_port(std::string_view scheme);
// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s);
// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s);
// The first segment of a non-empty list path in its serialized form.
std::string_view first_segment(std::string_view path);

// The path that the basic URL parser gives for input from the path start state with a state
// override, on a URL record with no scheme and no host.
std::string parse_path_with_override(std::string_view input);

// https://url.spec.whatwg.org/#concept-url-serializer: the record's serialization is its href
// already; this adds the "/." that a path needs when it could read as a host, and hands the
// string and its offsets to the Url.
class UrlBuilder {
 public:
  static Url finish(UrlRecord&& record, bool special);
};

}  // namespace orvik::url::detail
