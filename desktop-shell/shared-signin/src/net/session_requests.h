// The two requests that work on a stored refresh token: its renewal at start-up and the logout
// of a shared sign-out. Neither carries an Authorization header.
#pragma once

#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop-shell/shared-signin/src/net/exchange_error.h"
#include "desktop-shell/shared-signin/src/net/signin_http_client.h"
#include "platform/secrets/secret_text.h"

namespace orvik::shared_signin {

inline constexpr std::string_view kRefreshPath = "/api/auth/refresh";
inline constexpr std::string_view kLogoutPath = "/api/auth/logout";

struct RefreshedTokens {
  secrets::SecretText token;          // the new access token (may be empty)
  secrets::SecretText refresh_token;  // the new refresh token (may be empty)
};

// The tokens of a reply object whose "token" and "refreshToken" are strings; BadReply otherwise.
std::expected<RefreshedTokens, ExchangeError> refreshed_tokens_from_reply(
    const nlohmann::json& reply);

// POSTs {"refreshToken": token} to the refresh address and reads the new tokens.
std::expected<RefreshedTokens, ExchangeError> refresh_session(const SigninHttpClient& client,
                                                              std::string_view refresh_token);

// POSTs {"everywhere":true,"refreshToken": token} to the logout address and waits for the reply's
// head or the client's time-out. Best effort: the outcome is not looked at, the body not read.
void send_logout(const SigninHttpClient& client, std::string_view refresh_token);

}  // namespace orvik::shared_signin
