// Default successes of the stub's sign-in endpoints.
#include "tests/support/stub/service_defaults.h"

#include <string>

namespace orvik::stub {
namespace {

constexpr std::string_view kUserId = "stub-user-1";
// Long enough and in the character set that a stored sign-in record accepts.
constexpr std::string_view kTokenTail = "0123456789abcdef";

std::string token(std::string_view kind, std::uint64_t serial) {
  return "stub-" + std::string(kind) + "-" + std::to_string(serial) + "-" + std::string(kTokenTail);
}

Reply json_reply(nlohmann::json body) {
  Reply r;
  r.body = body.dump();
  return r;
}

// The hand-off lands on a page of this service only: a path, never another host.
bool is_local_path(std::string_view next) {
  if (next.empty() || next[0] != '/') return false;
  if (next.size() > 1 && (next[1] == '/' || next[1] == '\\')) return false;
  for (unsigned char c : next)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

std::optional<Reply> default_reply(std::string_view path, std::string_view next,
                                   std::uint64_t serial) {
  if (path == "/api/auth/refresh")
    return json_reply(
        {{"token", token("access", serial)}, {"refreshToken", token("refresh", serial)}});
  if (path == "/api/auth/logout") return json_reply(nlohmann::json::object());
  if (path == "/api/sso/ticket") return json_reply({{"ticket", token("ticket", serial)}});
  if (path == "/api/sso/client-session")
    return json_reply({{"user", {{"id", kUserId}}},
                       {"token", token("access", serial)},
                       {"refreshToken", token("refresh", serial)}});
  if (path == "/api/sso/session") {
    Reply r;
    r.status = 302;
    r.content_type = "text/plain";
    r.headers.emplace_back("Location", is_local_path(next) ? std::string(next) : std::string("/"));
    return r;
  }
  return std::nullopt;
}

}  // namespace orvik::stub
