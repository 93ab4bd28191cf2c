// A parsed URL by the WHATWG URL Standard (https://url.spec.whatwg.org/): the basic URL parser,
// the serializer and the origin. Everything that decides which page is ours, which host a window
// may open or which page may call a command goes through here, so it must give the same answers as
// the web view's own parser.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::url {
namespace detail {
class UrlBuilder;
}

// https://url.spec.whatwg.org/#concept-url-origin
struct Origin {  // a tuple origin, or an opaque one
  bool opaque = true;
  std::string scheme, host;                                  // host serialized
  std::optional<std::uint16_t> port;                         // null when default or absent
  std::string serialize() const;                             // "null" when opaque
  friend bool operator==(const Origin& a, const Origin& b);  // opaque origins never equal
};

// A URL record, kept as its serialization plus the offsets of each component in it, so that every
// accessor is a view into one string and reading a component never allocates.
class Url {
 public:
  const std::string& href() const { return href_; }  // the serialization
  std::string_view scheme() const;                   // lower case, without ':'
  std::string_view username() const;
  std::string_view password() const;
  std::optional<std::string_view> host() const;  // serialized host; nullopt = null host; "" = empty
  std::string_view hostname() const;             // host or ""
  std::optional<std::uint16_t> port() const { return port_; }
  std::string pathname() const { return std::string(pathname_view()); }  // serialized path
  std::string_view pathname_view() const;                                // the same, without a copy
  std::optional<std::string_view> query() const;                         // without '?'
  std::optional<std::string_view> fragment() const;                      // without '#'
  bool has_opaque_path() const { return opaque_path_; }
  bool is_special() const { return special_; }
  Origin origin() const;

 private:
  friend class detail::UrlBuilder;
  std::string href_;
  // href_ = scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."] path
  //         ["?" query] ["#" fragment]
  std::uint32_t scheme_end_ = 0;  // offset of ':'
  std::uint32_t username_begin_ = 0, username_end_ = 0;
  std::uint32_t password_begin_ = 0, password_end_ = 0;
  std::uint32_t host_begin_ = 0, host_end_ = 0;
  std::uint32_t path_begin_ = 0, path_end_ = 0;
  std::uint32_t query_begin_ = 0;     // offset after '?', valid when has_query_
  std::uint32_t fragment_begin_ = 0;  // offset after '#', valid when has_fragment_
  std::optional<std::uint16_t> port_;
  bool has_host_ = false;
  bool has_query_ = false;
  bool has_fragment_ = false;
  bool opaque_path_ = false;
  bool special_ = false;
};

// Basic URL parser (no state override); failure carries a short description of the fault.
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

// Whether the two URLs' origins are the same origin (opaque origins never are).
bool same_origin(const Url& a, const Url& b);

}  // namespace orvik::url
