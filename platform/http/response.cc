// Reading a reply's body: the transfer that send() left after the headers is driven to its end.
#include "platform/http/response.h"

#include "platform/http/transfer.h"

namespace orvik::http {

Response::Response(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
Response::Response(Response&&) noexcept = default;
Response& Response::operator=(Response&&) noexcept = default;
Response::~Response() = default;

int Response::status() const { return transfer_ ? transfer_->status : 0; }

std::expected<std::string, SendError> Response::read_body() {
  if (!transfer_) return std::unexpected(SendError::failed);
  Transfer& t = *transfer_;
  const auto deadline = std::chrono::steady_clock::now() + t.options->total_timeout;
  if (auto done = t.drive(deadline, &Transfer::finished); !done)
    return std::unexpected(done.error());
  if (t.result != CURLE_OK) {
    return std::unexpected(t.result == CURLE_OPERATION_TIMEDOUT ? SendError::timeout
                                                                : SendError::failed);
  }
  return t.received;
}

}  // namespace orvik::http
