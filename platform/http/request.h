// What one HTTPS request is made of, and the ways sending it can fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::http {

// A header to send. `sensitive` marks a value that must never appear in a log line (the
// Authorization header); the client logs no header anyway, the flag keeps the intent visible.
struct Header {
  std::string name{}, value{};
  bool sensitive = false;
};

struct Request {
  std::string method = "POST";
  std::string url{};  // an absolute https address
  std::vector<Header> headers{};
  std::string body{};  // sent as is; the caller sets Content-Type
};

enum class SendError {
  invalid_request,  // not sent: a bad address or method, or a header that is not well formed
  failed,           // no connection, a TLS failure, the connection broke
  timeout,          // a time-out of the client passed
};

std::string_view to_string(SendError error);

// True when the name is an HTTP token and the value holds no control character other than tab.
// A request with any other header is never sent: a line feed in a value would start a header (or
// a request) of the sender's choosing.
bool header_is_valid(const Header& header);

// True for a non-empty HTTP token (RFC 9110 tchar), the form of header names and methods.
bool is_token(std::string_view text);

}  // namespace orvik::http
