// "plugin:menu|": this desktop shell has no menus; every granted menu command says so.
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {

constexpr std::string_view kSet = core::kMenuSet;

}  // namespace

void register_menu_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  for (std::string_view name : core::kMenuDefaults) {
    core::add(sets, kSet, std::string(name), [](Invoke&) -> CommandResult {
      return std::unexpected(std::string(kMenusUnsupportedText));
    });
  }
}

}  // namespace orvik::shell::core
