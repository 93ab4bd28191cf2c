// The service origin, from the build settings.
#include "desktop-shell/shared-signin/src/url/service_origin.h"

#include "orvik/build_settings.h"

namespace orvik::shared_signin {

std::string service_origin() { return "https://" + std::string(build::kServiceHost); }

std::string service_url(std::string_view path) { return service_origin() + std::string(path); }

}  // namespace orvik::shared_signin
