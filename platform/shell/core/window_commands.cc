// "plugin:window|": the read-only window queries and the maximise toggle. Each acts on the
// window named by an optional "label", else on the calling window.
#include <array>
#include <utility>

#include "platform/shell/api/app.h"
#include "platform/shell/api/args.h"
#include "platform/shell/core/command_util.h"

namespace orvik::shell::core {

namespace {

// Exposes window state to pages, mostly through a table that pairs a command name with the field
// it reads. target finds the window for each command that acts on one, the window is asked for its
// state or monitors, and result_of turns the outcome into the command's answer. The commands that
// need no particular window are added directly, without target.
constexpr std::string_view kSet = core::kWindowSet;

std::expected<std::shared_ptr<Window>, std::string> target(const Invoke& call,
                                                           std::string_view command) {
  auto label = args::optional_text(call.payload, command, "label");
  if (!label) return std::unexpected(label.error());
  // A label that matches no window is an error, not a reason to use the calling window.
  std::shared_ptr<Window> window = *label ? call.app->get_window(**label) : call.window;
  // The null test must come first, since alive() is called through the pointer. A window that is
  // still referenced but no longer alive is reported as not found too.
  if (!window || !window->alive()) return std::unexpected(std::string(kWindowNotFoundText));
  return window;
}

using StateField = Json (*)(const WindowState&);
// One row of the query table. The reader is a plain function pointer, which lambdas without
// captures convert to, so the table can be a compile-time constant.
struct StateQuery {
  std::string_view name;
  StateField read;
};

// Each row becomes a command in the registration loop below, so a new state query needs only a row
// here. The array's size is deduced from the rows.
constexpr std::array kStateQueries{
    StateQuery{"scale_factor", [](const WindowState& s) { return Json(s.scale_factor); }},
    StateQuery{"inner_position",
               [](const WindowState& s) { return core::to_json(s.inner_position); }},
    StateQuery{"outer_position",
               [](const WindowState& s) { return core::to_json(s.outer_position); }},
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

// Having no monitor is a valid answer, sent as null, and stays distinct from a failed query, which
// is an error.
Json optional_monitor(const std::optional<Monitor>& m) {
  return m ? core::to_json(*m) : Json(nullptr);
}

}  // namespace

void register_window_commands(CommandSets& sets, std::shared_ptr<CoreServices>) {
  sets.add_set(std::string(kSet));
  core::add(sets, kSet, "get_all_windows", [](Invoke& call) -> CommandResult {
    Json labels = Json::array();
    // Only labels are sent; a page passes one back as "label" to address that window.
    for (const auto& window : call.app->windows()) labels.push_back(window->label());
    return labels;
  });
  const auto add_on_window = [&sets](std::string_view name, auto act) {
    core::add_on_target(sets, kSet, name, target, act);
  };
  for (const StateQuery& query : kStateQueries) {
    // The handler copies the function pointer and keeps no reference to the row. Each command
    // calls window.state() for itself and picks one field, so the answers of two commands, such as
    // position and size, need not describe the same moment.
    add_on_window(query.name, [read = query.read](Invoke&, Window& window) {
      return core::result_of(window.state(), read);
    });
  }
  add_on_window("current_monitor", [](Invoke&, Window& window) {
    return core::result_of(window.current_monitor(), optional_monitor);
  });
  add_on_window("primary_monitor", [](Invoke&, Window& window) {
    return core::result_of(window.primary_monitor(), optional_monitor);
  });
  // The return type is spelled out because the early returns give std::unexpected and the last one
  // a result, which a lambda could not deduce as one type.
  add_on_window("monitor_from_point", [](Invoke& call, Window& window) -> CommandResult {
    auto x = args::required_f64(call.payload, "monitor_from_point", "x");
    // Both coordinates are required, and "x" is checked first, so a call lacking both hears only
    // about "x".
    if (!x) return std::unexpected(x.error());
    auto y = args::required_f64(call.payload, "monitor_from_point", "y");
    if (!y) return std::unexpected(y.error());
    return core::result_of(window.monitor_from_point(*x, *y), optional_monitor);
  });
  add_on_window("available_monitors", [](Invoke&, Window& window) {
    return core::result_of(window.available_monitors(), [](const std::vector<Monitor>& all) {
      // Starts as an array so that an empty monitor list is sent as [] and not as null.
      Json out = Json::array();
      for (const Monitor& m : all) out.push_back(core::to_json(m));
      return out;
    });
  });
  add_on_window("cursor_position", [](Invoke&, Window& window) {
    return core::result_of(window.cursor_position(), core::as_json);
  });
  // Names of the hosting activity and scene exist on mobile systems only.
  for (std::string_view name :
       {std::string_view("activity_name"), std::string_view("scene_identifier")}) {
    // Added without target, so the answer is the same error whatever "label" says, even for a
    // window that does not exist. The captured view stays valid after the loop because it points
    // at a string literal.
    core::add(sets, kSet, std::string(name), [name](Invoke&) -> CommandResult {
      return std::unexpected(std::string(name) + " is " + std::string(kMobileOnlyText));
    });
  }
  add_on_window("internal_toggle_maximize",
                [](Invoke&, Window& window) { return core::result_of(window.toggle_maximize()); });
}

}  // namespace orvik::shell::core
