// Minting and trading tickets.
#include "desktop-shell/shared-signin/src/net/ticket.h"

#include "desktop-shell/shared-signin/src/net/service_request.h"

namespace orvik::shared_signin {
namespace {

// The member as a string, or nothing when the value is not an object holding a string there.
const std::string* string_member(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

}  // namespace

std::expected<secrets::SecretText, ExchangeError> ticket_from_reply(const nlohmann::json& reply) {
  const std::string* ticket = string_member(reply, "ticket");
  if (!ticket || ticket->size() < kMinTicketBytes) return std::unexpected(ExchangeError::BadReply);
  return secrets::SecretText(*ticket);
}

std::expected<ClientSession, ExchangeError> client_session_from_reply(const nlohmann::json& reply) {
  if (!reply.is_object()) return std::unexpected(ExchangeError::BadReply);
  const auto user = reply.find("user");
  if (user == reply.end()) return std::unexpected(ExchangeError::BadReply);
  const std::string* id = string_member(*user, "id");
  if (!id || id->empty()) return std::unexpected(ExchangeError::BadReply);
  const std::string* token = string_member(reply, "token");
  if (!token) return std::unexpected(ExchangeError::BadReply);
  const std::string* refresh_token = string_member(reply, "refreshToken");
  if (!refresh_token) return std::unexpected(ExchangeError::BadReply);
  return ClientSession{*id, secrets::SecretText(*token), secrets::SecretText(*refresh_token)};
}

std::expected<secrets::SecretText, ExchangeError> mint_ticket(const SigninHttpClient& client,
                                                              std::string_view access_token) {
  const nlohmann::json body = {{"panel", kTicketPanel}};
  const auto reply = post_json_for_reply(client, kTicketPath, body, access_token);
  if (!reply) return std::unexpected(reply.error());
  return ticket_from_reply(*reply);
}

std::expected<ClientSession, ExchangeError> exchange_ticket(const SigninHttpClient& client,
                                                            std::string_view ticket) {
  const nlohmann::json body = {{"ticket", ticket}};
  const auto reply = post_json_for_reply(client, kClientSessionPath, body);
  if (!reply) return std::unexpected(reply.error());
  return client_session_from_reply(*reply);
}

}  // namespace orvik::shared_signin
