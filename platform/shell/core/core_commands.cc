// The order in which the core command sets join the bridge.
#include "platform/shell/core/core_commands.h"

namespace orvik::shell::core {

void register_core_command_sets(CommandSets& sets, std::shared_ptr<CoreServices> services) {
  register_path_commands(sets, services);
  register_event_commands(sets, services);
  register_window_commands(sets, services);
  register_webview_commands(sets, services);
  register_app_commands(sets, services);
  register_resources_commands(sets, services);
  register_image_commands(sets, services);
  register_menu_commands(sets, services);
}

}  // namespace orvik::shell::core
