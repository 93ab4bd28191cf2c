// The blocking HTTPS client of the sign-in exchanges: time-outs, a user agent, the desktop's proxy,
// peers verified against the system's certificate authorities, no redirects followed.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "platform/http/request.h"
#include "platform/http/response.h"

namespace orvik::http {

struct ClientOptions {
  // Time to set up the connection (name look-up, TCP and TLS); unset: the library's own limit.
  std::optional<std::chrono::milliseconds> connect_timeout{};
  // Time from the start of a send until the status and headers have arrived; and again, counted
  // afresh, to read a body.
  std::chrono::milliseconds total_timeout{30000};
  std::optional<std::string> user_agent{};  // sent as User-Agent on every request when set
};

class Client {
 public:
  static std::expected<Client, std::string> build(const ClientOptions& options);

  // Sends the request and waits for the reply's status and headers. Blocking; may be called from
  // several threads at once. Every request also carries "Accept: */*". A 3xx reply is returned as
  // it is: redirects are never followed, so no header or body is sent to another address.
  std::expected<Response, SendError> send(const Request& request) const;

  const ClientOptions& options() const { return *options_; }

 private:
  explicit Client(std::shared_ptr<const ClientOptions> options);
  std::shared_ptr<const ClientOptions> options_;
};

}  // namespace orvik::http
