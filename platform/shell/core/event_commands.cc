// "plugin:event|": listening in the calling web view, and emitting to every web view or one.
#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {

constexpr std::string_view kSet = core::kEventSet;
constexpr std::string_view kBadTargetText = "invalid event target";

std::string calling_webview(const Invoke& call) {
  if (call.window) {
    if (auto view = call.window->webview()) return view->label();
    return call.window->label();
  }
  return {};
}

// A target is a label, or an object naming one ({"label": ...}, with any "kind").
std::optional<std::string> target_label(const Json& target) {
  if (target.is_string()) return target.get<std::string>();
  if (target.is_object()) {
    auto label = target.find("label");
    if (label != target.end() && label->is_string()) return label->get<std::string>();
  }
  return std::nullopt;
}

}  // namespace

void register_event_commands(CommandSets& sets, std::shared_ptr<CoreServices> services) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "listen", [services](Invoke& call) -> CommandResult {
    auto event = args::required_text(call.payload, "listen", "event");
    if (!event) return std::unexpected(event.error());
    auto id = args::required_u64(call.payload, "listen", "handler");
    if (!id) return std::unexpected(id.error());
    services->events->listen(calling_webview(call), *event, *id);
    return Json(*id);
  });
  core::add(sets, kSet, "unlisten", [services](Invoke& call) -> CommandResult {
    auto event = args::required_text(call.payload, "unlisten", "event");
    if (!event) return std::unexpected(event.error());
    auto id = args::required_u64(call.payload, "unlisten", "eventId");
    if (!id) return std::unexpected(id.error());
    services->events->unlisten(calling_webview(call), *event, *id);
    return Json(nullptr);
  });
  core::add(sets, kSet, "emit", [](Invoke& call) -> CommandResult {
    auto event = args::required_text(call.payload, "emit", "event");
    if (!event) return std::unexpected(event.error());
    auto payload = args::optional_value(call.payload, "emit", "payload");
    if (!payload) return std::unexpected(payload.error());
    call.app->emit(*event, payload->value_or(Json(nullptr)));
    return Json(nullptr);
  });
  core::add(sets, kSet, "emit_to", [services](Invoke& call) -> CommandResult {
    auto target = args::optional_value(call.payload, "emit_to", "target");
    if (!target) return std::unexpected(target.error());
    auto event = args::required_text(call.payload, "emit_to", "event");
    if (!event) return std::unexpected(event.error());
    auto payload = args::optional_value(call.payload, "emit_to", "payload");
    if (!payload) return std::unexpected(payload.error());
    std::optional<std::string> label = *target ? target_label(**target) : std::nullopt;
    if (!label) return std::unexpected(std::string(kBadTargetText));
    if (services->emit_to) services->emit_to(*label, *event, payload->value_or(Json(nullptr)));
    return Json(nullptr);
  });
}

}  // namespace orvik::shell::core
