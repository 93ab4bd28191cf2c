// The state of one request in flight, shared by the client (which starts it and waits for the
// status and headers) and the response (which waits for the body). Each request has its own
// libcurl multi handle, so that the transfer can be driven in two steps, each with its own
// deadline, and nothing is shared between threads. Internal to platform/http.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/client.h"
#include "platform/http/response.h"

namespace orvik::http {

struct Response::Transfer {
  using Deadline = std::chrono::steady_clock::time_point;

  explicit Transfer(std::shared_ptr<const ClientOptions> client_options);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // Sets up the easy handle for the request; invalid_request when it cannot be sent as asked.
  std::expected<void, SendError> prepare(const Request& request, Deadline headers_deadline);
  // Runs the transfer until the flag `goal` (headers_done or finished) is set; timeout at the
  // deadline, failed when the transfer ends without reaching it.
  std::expected<void, SendError> drive(Deadline deadline, bool Transfer::*goal);

  std::shared_ptr<const ClientOptions> options;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;

  // What libcurl reads from while the transfer runs, owned here: the request's body can still be
  // in flight after send() returned (a server may answer before it has read it all).
  std::string url, method, body;
  std::vector<std::string> header_lines;
  std::vector<curl_slist> header_nodes;
  std::string proxy;

  int status = 0;
  bool headers_done = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  std::string received;
};

}  // namespace orvik::http
