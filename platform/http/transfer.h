// The state of one request in flight, shared by the client (which starts it and waits for the
// headers) and the response (which waits for the body). Internal to platform/http.
#pragma once

#include <string>

#include "platform/http/response.h"

namespace orvik::http {

struct Response::Transfer {
  int status = 0;
  std::string body;
};

}  // namespace orvik::http
