// Proxy look-up (stub, being written).
#include "platform/http/proxy.h"

namespace orvik::http {

std::optional<std::string> desktop_proxy_for(const std::string&, std::chrono::steady_clock::time_point) {
  return std::nullopt;
}

}  // namespace orvik::http
