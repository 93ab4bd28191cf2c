// A reply whose status and headers have arrived; its body is read on demand.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/http/request.h"

namespace orvik::http {

class Response {
 public:
  Response(Response&&) noexcept;
  Response& operator=(Response&&) noexcept;
  ~Response();  // a body not read is dropped with its connection

  int status() const;
  // The whole body, read within a fresh total time-out of the client counted from this call.
  std::expected<std::string, SendError> read_body();

  struct Transfer;  // the transfer in progress (defined with the client)

 private:
  friend class Client;
  explicit Response(std::unique_ptr<Transfer> transfer);
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace orvik::http
