// The origin of the ecosystem's web service, which every sign-in address starts with.
#pragma once

#include <string>
#include <string_view>

namespace orvik::shared_signin {

// "https://" and the service host, without a trailing slash.
std::string service_origin();

// The service origin followed by `path` (which starts with "/"), joined with nothing between.
std::string service_url(std::string_view path);

}  // namespace orvik::shared_signin
