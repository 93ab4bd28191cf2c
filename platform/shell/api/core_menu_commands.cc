// "plugin:menu|": this desktop shell has no menus; every granted menu command says so.
#include <array>

#include "platform/shell/api/core_command_util.h"

namespace orvik::shell {

namespace {

constexpr std::string_view kSet = "menu";
constexpr std::array<std::string_view, 22> kMenuCommands{
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
    "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
    "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};

}  // namespace

void register_menu_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  for (std::string_view name : kMenuCommands) {
    core::add(sets, kSet, std::string(name), [](Invoke&) -> CommandResult {
      return std::unexpected(std::string(kMenusUnsupportedText));
    });
  }
}

}  // namespace orvik::shell
