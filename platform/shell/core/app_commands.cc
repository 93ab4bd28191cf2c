// "plugin:app|": the application's identity and the queries of its default set.
#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {
constexpr std::string_view kSet = core::kAppSet;
}  // namespace

void register_app_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "version", [](Invoke& call) -> CommandResult {
    const AppContext& ctx = call.app->context();
    return Json(ctx.config.version ? *ctx.config.version : ctx.package.version.to_string());
  });
  core::add(sets, kSet, "name", [](Invoke& call) -> CommandResult {
    const AppContext& ctx = call.app->context();
    return Json(ctx.config.product_name ? *ctx.config.product_name : ctx.package.name);
  });
  core::add(sets, kSet, "identifier", [](Invoke& call) -> CommandResult {
    return Json(call.app->context().config.identifier);
  });
  core::add(sets, kSet, "shell_version",
            [](Invoke&) -> CommandResult { return Json(std::string(kShellVersion)); });
  // The program runs from wherever it was installed; it knows no package format of its own.
  core::add(sets, kSet, "bundle_type", [](Invoke&) -> CommandResult { return Json(nullptr); });
  core::add(sets, kSet, "supports_multiple_windows",
            [](Invoke&) -> CommandResult { return Json(true); });
  // Application-level events (a system back button) do not occur on this desktop; the calls
  // are checked and accepted so that pages written for other systems keep working.
  for (std::string_view name :
       {std::string_view("register_listener"), std::string_view("remove_listener")}) {
    core::add(sets, kSet, std::string(name), [name](Invoke& call) -> CommandResult {
      auto event = args::required_text(call.payload, name, "event");
      if (!event) return std::unexpected(event.error());
      return Json(nullptr);
    });
  }
}

}  // namespace orvik::shell::core
