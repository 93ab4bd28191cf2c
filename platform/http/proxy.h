// The desktop's proxy for an address, as GLib's default proxy resolver (the one the web view
// uses) answers it. Internal to platform/http.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace orvik::http {

// A proxy address in libcurl's form ("http://host:port", "socks5h://host:port"), or nullopt when
// the resolver answers "direct" or cannot answer by the deadline (libcurl then still honours the
// standard proxy environment variables).
std::optional<std::string> desktop_proxy_for(const std::string& url,
                                             std::chrono::steady_clock::time_point deadline);

}  // namespace orvik::http
