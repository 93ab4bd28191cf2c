// "plugin:window|": the read-only window queries and the maximise toggle. Each acts on the
// window named by an optional "label", else on the calling window.
#include <array>
#include <utility>

#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/api/core_command_util.h"

namespace orvik::shell {

namespace {

constexpr std::string_view kSet = core::kWindowSet;

std::expected<std::shared_ptr<Window>, std::string> target(const Invoke& call,
                                                           std::string_view command) {
  auto label = args::optional_text(call.payload, command, "label");
  if (!label) return std::unexpected(label.error());
  std::shared_ptr<Window> window = *label ? call.app->get_window(**label) : call.window;
  if (!window || !window->alive()) return std::unexpected(std::string(kWindowNotFoundText));
  return window;
}

using StateField = Json (*)(const WindowState&);
struct StateQuery {
  std::string_view name;
  StateField read;
};

constexpr std::array kStateQueries{
    StateQuery{"scale_factor", [](const WindowState& s) { return Json(s.scale_factor); }},
    StateQuery{"inner_position", [](const WindowState& s) { return core::to_json(s.inner_position); }},
    StateQuery{"outer_position", [](const WindowState& s) { return core::to_json(s.outer_position); }},
    StateQuery{"inner_size", [](const WindowState& s) { return core::to_json(s.inner_size); }},
    StateQuery{"outer_size", [](const WindowState& s) { return core::to_json(s.outer_size); }},
    StateQuery{"is_fullscreen", [](const WindowState& s) { return Json(s.fullscreen); }},
    StateQuery{"is_minimized", [](const WindowState& s) { return Json(s.minimized); }},
    StateQuery{"is_maximized", [](const WindowState& s) { return Json(s.maximized); }},
    StateQuery{"is_focused", [](const WindowState& s) { return Json(s.focused); }},
    StateQuery{"is_decorated", [](const WindowState& s) { return Json(s.decorated); }},
    StateQuery{"is_resizable", [](const WindowState& s) { return Json(s.resizable); }},
    StateQuery{"is_maximizable", [](const WindowState& s) { return Json(s.maximizable); }},
    StateQuery{"is_minimizable", [](const WindowState& s) { return Json(s.minimizable); }},
    StateQuery{"is_closable", [](const WindowState& s) { return Json(s.closable); }},
    StateQuery{"is_visible", [](const WindowState& s) { return Json(s.visible); }},
    StateQuery{"is_enabled", [](const WindowState& s) { return Json(s.enabled); }},
    StateQuery{"is_always_on_top", [](const WindowState& s) { return Json(s.always_on_top); }},
    StateQuery{"title", [](const WindowState& s) { return Json(s.title); }},
    StateQuery{"theme", [](const WindowState& s) { return Json(s.dark_theme ? "dark" : "light"); }},
};

Json optional_monitor(const std::optional<Monitor>& m) {
  return m ? core::to_json(*m) : Json(nullptr);
}

}  // namespace

void register_window_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "get_all_windows", [](Invoke& call) -> CommandResult {
    Json labels = Json::array();
    for (const auto& window : call.app->windows()) labels.push_back(window->label());
    return labels;
  });
  for (const StateQuery& query : kStateQueries) {
    core::add(sets, kSet, std::string(query.name), [query](Invoke& call) -> CommandResult {
      auto window = target(call, query.name);
      if (!window) return std::unexpected(window.error());
      auto state = (*window)->state();
      if (!state) return std::unexpected(state.error());
      return query.read(*state);
    });
  }
  core::add(sets, kSet, "current_monitor", [](Invoke& call) -> CommandResult {
    auto window = target(call, "current_monitor");
    if (!window) return std::unexpected(window.error());
    auto m = (*window)->current_monitor();
    if (!m) return std::unexpected(m.error());
    return optional_monitor(*m);
  });
  core::add(sets, kSet, "primary_monitor", [](Invoke& call) -> CommandResult {
    auto window = target(call, "primary_monitor");
    if (!window) return std::unexpected(window.error());
    auto m = (*window)->primary_monitor();
    if (!m) return std::unexpected(m.error());
    return optional_monitor(*m);
  });
  core::add(sets, kSet, "monitor_from_point", [](Invoke& call) -> CommandResult {
    auto window = target(call, "monitor_from_point");
    if (!window) return std::unexpected(window.error());
    auto x = args::required_f64(call.payload, "monitor_from_point", "x");
    if (!x) return std::unexpected(x.error());
    auto y = args::required_f64(call.payload, "monitor_from_point", "y");
    if (!y) return std::unexpected(y.error());
    auto m = (*window)->monitor_from_point(*x, *y);
    if (!m) return std::unexpected(m.error());
    return optional_monitor(*m);
  });
  core::add(sets, kSet, "available_monitors", [](Invoke& call) -> CommandResult {
    auto window = target(call, "available_monitors");
    if (!window) return std::unexpected(window.error());
    auto all = (*window)->available_monitors();
    if (!all) return std::unexpected(all.error());
    Json out = Json::array();
    for (const Monitor& m : *all) out.push_back(core::to_json(m));
    return out;
  });
  core::add(sets, kSet, "cursor_position", [](Invoke& call) -> CommandResult {
    auto window = target(call, "cursor_position");
    if (!window) return std::unexpected(window.error());
    auto p = (*window)->cursor_position();
    if (!p) return std::unexpected(p.error());
    return core::to_json(*p);
  });
  // Names of the hosting activity and scene exist on mobile systems only.
  for (std::string_view name : {std::string_view("activity_name"), std::string_view("scene_identifier")}) {
    core::add(sets, kSet, std::string(name), [name](Invoke&) -> CommandResult {
      return std::unexpected(std::string(name) + " is " + std::string(kMobileOnlyText));
    });
  }
  core::add(sets, kSet, "internal_toggle_maximize", [](Invoke& call) -> CommandResult {
    auto window = target(call, "internal_toggle_maximize");
    if (!window) return std::unexpected(window.error());
    auto done = (*window)->toggle_maximize();
    if (!done) return std::unexpected(done.error());
    return Json(nullptr);
  });
}

}  // namespace orvik::shell
