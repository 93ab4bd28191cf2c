// Small helpers shared by the core command sets: a command's result from a platform call's,
// commands that act on a target they find first, and the geometry records in the JSON shapes
// pages read.
#pragma once

#include <string_view>
#include <utility>

#include "platform/shell/api/window.h"
#include "platform/shell/core/command_names.h"
#include "platform/shell/core/core_commands.h"

namespace orvik::shell::core {

// A platform call's outcome as a command's: the value through `to_json`, or the failure's text.
template <class T, class F>
CommandResult result_of(std::expected<T, std::string> result, F&& to_json) {
  if (!result) return std::unexpected(std::move(result.error()));
  return to_json(*result);
}

// A platform call without a value answers null.
inline CommandResult result_of(VoidResult result) {
  if (!result) return std::unexpected(std::move(result.error()));
  return Json(nullptr);
}

inline Json to_json(const PhysicalPosition& p) { return {{"x", p.x}, {"y", p.y}}; }
inline Json to_json(const PhysicalSize& s) { return {{"width", s.width}, {"height", s.height}}; }
inline Json to_json(const Monitor& m) {
  return {{"name", m.name ? Json(*m.name) : Json(nullptr)},
          {"size", to_json(m.size)},
          {"position", to_json(m.position)},
          {"workArea",
           {{"position", to_json(m.work_area_position)}, {"size", to_json(m.work_area_size)}}},
          {"scaleFactor", m.scale_factor}};
}
// to_json as one value that result_of can take.
inline constexpr auto as_json = [](const auto& record) { return to_json(record); };

// Adds `name` to `set` as a command that settles through `fn(call)` returning a CommandResult.
template <class F>
void add(CommandSets& sets, std::string_view set, std::string name, F fn) {
  sets.add(set, std::move(name), [fn = std::move(fn)](Invoke& call) {
    CommandResult result = fn(call);
    call.responder.settle(std::move(result));
  });
}

// Adds `name` (a constant, which the command keeps) to `set` as a command on a target:
// `find(call, name)` gives the target (an expected pointer) or the failure that answers the
// call, then `act(call, target)` answers it.
template <class Find, class Act>
void add_on_target(CommandSets& sets, std::string_view set, std::string_view name, Find find,
                   Act act) {
  add(sets, set, std::string(name), [name, find, act](Invoke& call) -> CommandResult {
    auto found = find(call, name);
    if (!found) return std::unexpected(found.error());
    return act(call, **found);
  });
}

}  // namespace orvik::shell::core
