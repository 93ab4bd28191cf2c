// A scripted answer of the stub service: what it sends for one request, and when.
// Tests describe replies as JSON through the control API; the stub turns them into this.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvik::stub {

struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  // Extra response headers in order; a name may repeat (several Set-Cookie lines).
  std::vector<std::pair<std::string, std::string>> headers;
  // Wait this long before the status line and headers go out.
  std::int64_t delay_ms = 0;
  // Send this many bytes of the body, then stall for stall_ms (-1: until the stub is reset or
  // stops accepting), then send the rest, or drop the connection when drop_after_stall is set.
  // A negative stall_after_bytes means no stall.
  std::int64_t stall_after_bytes = -1;
  std::int64_t stall_ms = 0;
  bool drop_after_stall = false;
};

// Reads a reply from its control-API form:
//   {"status": 200, "body": "...", "content_type": "...", "headers": {"Name": "v" | ["v1", "v2"]},
//    "delay_ms": 0, "stall_after_bytes": -1, "stall_ms": 0, "drop_after_stall": false}
// Every member is optional. A body that is not a string is written as compact JSON.
std::expected<Reply, std::string> reply_from_json(const nlohmann::json& j);

}  // namespace orvik::stub
