// Runs in main before any other thread exists, because changing the environment is not safe
// while other threads may read it.
#include "src/main/webkit_environment.h"

#include "platform/os/environment.h"

namespace orvik::main {

std::expected<void, std::string> prepare_webkit_environment() {
  for (const std::string_view name : kWebKitSwitches) {
    if (os::env(name)) continue;
    if (auto set = os::set_env(name, "1"); !set) return set;
  }
  return {};
}

}  // namespace orvik::main
