// Reading a reply's body (stub, being written).
#include "platform/http/response.h"

#include "platform/http/transfer.h"

namespace orvik::http {

Response::Response(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
Response::Response(Response&&) noexcept = default;
Response& Response::operator=(Response&&) noexcept = default;
Response::~Response() = default;

int Response::status() const { return transfer_ ? transfer_->status : 0; }

std::expected<std::string, SendError> Response::read_body() {
  return std::unexpected(SendError::failed);
}

}  // namespace orvik::http
