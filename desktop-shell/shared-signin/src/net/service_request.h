// The common form of every request to the ecosystem's web service (a POST of a compact JSON
// object, keys in ascending byte order) and the reading of its JSON reply.
#pragma once

#include <expected>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop-shell/shared-signin/src/net/exchange_error.h"
#include "desktop-shell/shared-signin/src/net/signin_http_client.h"
#include "platform/http/response.h"

namespace orvik::shared_signin {

// The body's text: compact, members sorted by key, strings escaped as JSON requires and every
// other character written as it is. Bytes that are not UTF-8 become U+FFFD rather than failing.
std::string request_body_text(const nlohmann::json& body);

// POSTs `body` to the service origin + `path` with Content-Type application/json, and with
// "Authorization: Bearer <token>" (marked sensitive) when `bearer_token` is given. Unavailable
// when the request cannot be built (a header value with a control character) or sent or
// completed. The request's copies of the body and the token are wiped afterwards.
std::expected<http::Response, ExchangeError> post_json(
    const SigninHttpClient& client, std::string_view path, const nlohmann::json& body,
    std::optional<std::string_view> bearer_token = std::nullopt);

// What a status means before any body is read: Refused for 401 and 403, Unavailable outside 200
// to 299, nothing for a 2xx status.
std::optional<ExchangeError> reply_status_error(int status);

// One JSON value of any type with JSON white space around it and nothing else; else BadReply.
std::expected<nlohmann::json, ExchangeError> parse_reply_body(std::string_view body);

// The reply's status, then for a 2xx status its whole body (within a fresh total time-out) as
// one JSON value. A body that cannot be read in time or is not JSON is BadReply.
std::expected<nlohmann::json, ExchangeError> read_json_reply(http::Response& reply);

// post_json, then read_json_reply of its reply, which is closed before this returns.
std::expected<nlohmann::json, ExchangeError> post_json_for_reply(
    const SigninHttpClient& client, std::string_view path, const nlohmann::json& body,
    std::optional<std::string_view> bearer_token = std::nullopt);

}  // namespace orvik::shared_signin
