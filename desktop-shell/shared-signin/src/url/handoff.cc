// Percent-encoding, the next path and the hand-off address.
#include "desktop-shell/shared-signin/src/url/handoff.h"

#include "desktop-shell/shared-signin/src/url/service_origin.h"
#include "platform/text/utf8.h"

namespace orvik::shared_signin {
namespace {

constexpr std::string_view kSessionPath = "/api/sso/session?ticket=";

bool is_unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string pct_encode(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    if (is_unreserved(c)) {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::string next_path(std::string_view address) {
  std::string_view rest = text::trim_white_space(address);
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos)
    rest.remove_prefix(scheme_end + 3);
  const auto start = rest.find_first_of("/?#");
  if (start == std::string_view::npos) return "/";
  rest.remove_prefix(start);
  std::string path = rest.front() == '/' ? std::string(rest) : "/" + std::string(rest);
  const auto slashes = path.find_first_not_of('/');
  const std::size_t extra = (slashes == std::string::npos ? path.size() : slashes) - 1;
  path.erase(0, extra);
  return path;
}

std::string handoff_url(std::string_view ticket, std::string_view next) {
  return service_url(kSessionPath) + pct_encode(ticket) + "&next=" + pct_encode(next);
}

}  // namespace orvik::shared_signin
