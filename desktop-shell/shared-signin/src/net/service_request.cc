// The common request form and the reply reader.
#include "desktop-shell/shared-signin/src/net/service_request.h"

#include <string>
#include <utility>

#include "desktop-shell/shared-signin/src/url/service_origin.h"
#include "platform/http/request.h"
#include "platform/secrets/secret_text.h"

namespace orvik::shared_signin {
namespace {

constexpr std::string_view kContentType = "application/json";
constexpr std::string_view kBearerPrefix = "Bearer ";

// Wipes the buffers of a request that carried a token or ticket once it has been sent.
struct RequestWiper {
  http::Request& request;
  ~RequestWiper() {
    secrets::wipe(request.body);
    for (auto& header : request.headers)
      if (header.sensitive) secrets::wipe(header.value);
  }
};

}  // namespace

std::string request_body_text(const nlohmann::json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::expected<http::Response, ExchangeError> post_json(
    const SigninHttpClient& client, std::string_view path, const nlohmann::json& body,
    std::optional<std::string_view> bearer_token) {
  if (!client) return std::unexpected(ExchangeError::Unavailable);
  http::Request request;
  RequestWiper wiper{request};
  request.method = "POST";
  request.url = service_url(path);
  request.headers.push_back({"Content-Type", std::string(kContentType), false});
  if (bearer_token) {
    std::string value;
    value.reserve(kBearerPrefix.size() + bearer_token->size());
    value.append(kBearerPrefix).append(*bearer_token);
    request.headers.push_back({"Authorization", std::move(value), true});
  }
  request.body = request_body_text(body);
  auto reply = client->send(request);
  if (!reply) return std::unexpected(ExchangeError::Unavailable);
  return std::move(*reply);
}

std::optional<ExchangeError> reply_status_error(int status) {
  if (status == 401 || status == 403) return ExchangeError::Refused;
  if (status < 200 || status > 299) return ExchangeError::Unavailable;
  return std::nullopt;
}

std::expected<nlohmann::json, ExchangeError> parse_reply_body(std::string_view body) {
  // The JSON library skips a byte order mark; it is not JSON white space, so it is refused here.
  if (body.starts_with("\xEF\xBB\xBF")) return std::unexpected(ExchangeError::BadReply);
  auto value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::unexpected(ExchangeError::BadReply);
  return value;
}

std::expected<nlohmann::json, ExchangeError> read_json_reply(http::Response& reply) {
  if (auto error = reply_status_error(reply.status())) return std::unexpected(*error);
  auto body = reply.read_body();
  if (!body) return std::unexpected(ExchangeError::BadReply);
  auto value = parse_reply_body(*body);
  secrets::wipe(*body);
  return value;
}

std::expected<nlohmann::json, ExchangeError> post_json_for_reply(
    const SigninHttpClient& client, std::string_view path, const nlohmann::json& body,
    std::optional<std::string_view> bearer_token) {
  auto reply = post_json(client, path, body, bearer_token);
  if (!reply) return std::unexpected(reply.error());
  return read_json_reply(*reply);
}

}  // namespace orvik::shared_signin
