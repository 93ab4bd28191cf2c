// Scheme facts, Windows drive letters, and the URL record's setters, each of which rewrites only
// the end of the record's serialization (see url_record.h for why that is enough).
#include "platform/url/url_record.h"

#include <cassert>
#include <charconv>

#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {

// The comparison is exact, so the scheme must be lower-case already; the parser passes the one the
// record has lower-cased.
bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

// "file" is special but has no default port, so special schemes cannot be assumed to have one.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Takes "C|" as well as "C:"; the path state turns the "|" into ":" when it keeps such a segment
// first in a file URL's path.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// The path must not be empty, as its first byte is dropped unseen. "/C:/x" gives "C:", and a path
// with no further "/" gives all the rest.
std::string_view first_segment(std::string_view path) {
  path.remove_prefix(1);
  return path.substr(0, path.find('/'));
}

// Replaces the whole string, so it may run again as long as nothing follows the scheme;
// relative_state relies on that. For "https" scheme_end_ is 5, the index of the ":".
void UrlRecord::set_scheme(std::string_view scheme) {
  assert(!has_authority_ && !path_started_ && !has_query_ && !has_fragment_);
  href_.assign(scheme);
  for (char& c : href_) c = ascii_lower(c);
  scheme_end_ = size();
  href_.push_back(':');
}

// Harmless to call again. With all the marks at the same place the credentials start out empty.
void UrlRecord::start_authority() {
  if (has_authority_) return;
  assert(size() == scheme_end_ + 1);
  href_.append("//");
  has_authority_ = true;
  credentials_begin_ = credentials_end_ = username_end_ = password_begin_ = size();
}

void UrlRecord::append_username(std::string_view bytes, const EncodeSet& set) {
  assert(!has_host_ && !password_started_);
  start_authority();
  percent_encode(bytes, set, href_);
  credentials_end_ = username_end_ = password_begin_ = size();
}

// An empty password writes no ":", so "u:@h" is stored as "u@h". Later pieces are appended without
// a second ":".
void UrlRecord::append_password(std::string_view bytes, const EncodeSet& set) {
  assert(!has_host_);
  if (bytes.empty()) return;
  start_authority();
  if (!password_started_) {
    href_.push_back(':');
    password_begin_ = size();
    password_started_ = true;
  }
  percent_encode(bytes, set, href_);
  credentials_end_ = size();
}

// The caller appends the host to the returned string and then calls end_host. A second call cuts
// back to host_begin_, as when file_state replaces its empty host with the base's.
std::string& UrlRecord::begin_host() {
  assert(!path_started_ && !has_query_ && !has_fragment_);
  if (has_host_) {
    // Only a file URL sets its host twice, and it has no port.
    href_.resize(host_begin_);
    port_.reset();
  } else {
    start_authority();
    if (includes_credentials()) href_.push_back('@');
    has_host_ = true;
    host_begin_ = size();
  }
  return href_;
}

void UrlRecord::set_port(std::optional<std::uint16_t> port) {
  assert(has_host_ && !path_started_ && !has_query_ && !has_fragment_);
  // Cutting back to the host's end drops any port written earlier, so nullopt leaves none.
  href_.resize(host_end_);
  port_ = port;
  if (!port) return;
  char digits[8];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, *port);
  href_.push_back(':');
  href_.append(digits, end);
}

// The parts are appended in the order they have in the href, since each setter works at the
// string's end. The base's credentials are copied as they stand, without another encoding.
void UrlRecord::copy_authority(const Url& base) {
  std::optional<std::string_view> host = base.host();
  if (!host) return;  // a URL without a host has no username, password or port either
  start_authority();
  href_.append(base.username());
  credentials_end_ = username_end_ = password_begin_ = size();
  if (!base.password().empty()) {
    href_.push_back(':');
    password_begin_ = size();
    password_started_ = true;
    href_.append(base.password());
    credentials_end_ = size();
  }
  set_host(*host);
  set_port(base.port());
}

void UrlRecord::clear_path() {
  start_path();
  assert(!has_query_ && !has_fragment_ && !has_path_buffer_);
  href_.resize(path_begin_);
}

// "/a/b" becomes "/a", and "/a" becomes empty. A file path of just "/C:" stays, so ".." cannot
// climb above the drive.
void UrlRecord::shorten_path() {
  assert(!has_query_ && !has_fragment_ && !has_path_buffer_);
  std::string_view p = path();
  if (scheme_is("file") && path_has_one_segment() &&
      is_normalized_windows_drive_letter(first_segment(p))) {
    return;
  }
  if (p.empty()) return;
  href_.resize(path_begin_ + p.rfind('/'));
}

void UrlRecord::reset_query() {
  if (!has_query_) return;
  assert(!has_fragment_);
  // The cut is one byte before the query so that its "?" goes too. It would take a fragment along,
  // hence the assertion.
  href_.resize(query_begin_ - 1);
  has_query_ = false;
}

}  // namespace orvik::url::detail
