// The stub service's request handling: the service side (scripted routes, default sign-in
// endpoints, the request log) and the control API under "/__stub/".
#pragma once

#include <expected>
#include <functional>
#include <string>

#include <httplib.h>

#include "tests/support/stub/listener.h"
#include "tests/support/stub/stub_state.h"

namespace orvik::stub {

struct RouteContext {
  StubState* state = nullptr;
  // Switches every service address (never the control address) to a listening mode.
  std::function<std::expected<void, std::string>(ListenMode)> set_listen_mode;
};

// Installs the handlers on a server. `listener` names the address in the request log.
void install_routes(httplib::Server& server, const RouteContext& context, std::string listener);

}  // namespace orvik::stub
