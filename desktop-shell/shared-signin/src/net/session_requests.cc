// Refresh and logout requests.
#include "desktop-shell/shared-signin/src/net/session_requests.h"

#include "desktop-shell/shared-signin/src/net/service_request.h"

namespace orvik::shared_signin {

std::expected<RefreshedTokens, ExchangeError> refreshed_tokens_from_reply(
    const nlohmann::json& reply) {
  if (!reply.is_object()) return std::unexpected(ExchangeError::BadReply);
  const auto token = reply.find("token");
  const auto refresh_token = reply.find("refreshToken");
  if (token == reply.end() || !token->is_string() || refresh_token == reply.end() ||
      !refresh_token->is_string())
    return std::unexpected(ExchangeError::BadReply);
  return RefreshedTokens{secrets::SecretText(token->get_ref<const std::string&>()),
                         secrets::SecretText(refresh_token->get_ref<const std::string&>())};
}

std::expected<RefreshedTokens, ExchangeError> refresh_session(const SigninHttpClient& client,
                                                              std::string_view refresh_token) {
  const nlohmann::json body = {{"refreshToken", refresh_token}};
  const auto reply = post_json_for_reply(client, kRefreshPath, body);
  if (!reply) return std::unexpected(reply.error());
  return refreshed_tokens_from_reply(*reply);
}

void send_logout(const SigninHttpClient& client, std::string_view refresh_token) {
  const nlohmann::json body = {{"everywhere", true}, {"refreshToken", refresh_token}};
  auto ignored = post_json(client, kLogoutPath, body);  // the reply is dropped unread
  (void)ignored;
}

}  // namespace orvik::shared_signin
