// The HTTPS client over libcurl (stub, being written).
#include "platform/http/client.h"

#include "platform/http/transfer.h"

namespace orvik::http {

Client::Client(std::shared_ptr<const ClientOptions> options) : options_(std::move(options)) {}

std::expected<Client, std::string> Client::build(const ClientOptions& options) {
  return Client(std::make_shared<const ClientOptions>(options));
}

std::expected<Response, SendError> Client::send(const Request&) const {
  return std::unexpected(SendError::failed);
}

}  // namespace orvik::http
