// The desktop's proxy for an address, as GLib's default proxy resolver (the one the web view
// uses) answers it. Internal to platform/http.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace orvik::http {

// The proxy for the address in libcurl's form ("http://host:port", "socks5h://host:port"), ""
// when the resolver says to connect directly, or nullopt when it cannot answer by the deadline
// or names no proxy libcurl can use (libcurl's own reading of the standard proxy environment
// variables then decides). Following the resolver's answer, "direct" included, keeps these
// requests on the same road as the web view's.
std::optional<std::string> desktop_proxy_for(const std::string& url,
                                             std::chrono::steady_clock::time_point deadline);

}  // namespace orvik::http
