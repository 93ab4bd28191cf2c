// The two exchanges that turn a page's sign-in into a shared record: a ticket minted with the
// page's access token, and a ticket traded for the user's id and tokens.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop-shell/shared-signin/src/net/exchange_error.h"
#include "desktop-shell/shared-signin/src/net/signin_http_client.h"
#include "platform/secrets/secret_text.h"

namespace orvik::shared_signin {

inline constexpr std::string_view kTicketPath = "/api/sso/ticket";
inline constexpr std::string_view kClientSessionPath = "/api/sso/client-session";
inline constexpr std::string_view kTicketPanel = "kavu-desktop";
// A ticket shorter than this is not one the service issues.
inline constexpr std::size_t kMinTicketBytes = 16;

struct ClientSession {
  std::string user_id;                // not empty
  secrets::SecretText token;          // the access token, possibly empty; callers do not keep it
  secrets::SecretText refresh_token;  // possibly empty; the record's rules judge it
};

// The ticket of a reply {"ticket": "<at least 16 bytes>"}; BadReply otherwise.
std::expected<secrets::SecretText, ExchangeError> ticket_from_reply(const nlohmann::json& reply);

// The session of a reply with "user" an object whose "id" is a non-empty string, and "token"
// and "refreshToken" strings (tested in that order); BadReply otherwise.
std::expected<ClientSession, ExchangeError> client_session_from_reply(const nlohmann::json& reply);

// POSTs {"panel":"kavu-desktop"} to the ticket address with the access token, as given, as the
// bearer token; the only request that carries an Authorization header.
std::expected<secrets::SecretText, ExchangeError> mint_ticket(const SigninHttpClient& client,
                                                              std::string_view access_token);

// POSTs {"ticket": ticket} (as given) to the client-session address.
std::expected<ClientSession, ExchangeError> exchange_ticket(const SigninHttpClient& client,
                                                            std::string_view ticket);

}  // namespace orvik::shared_signin
