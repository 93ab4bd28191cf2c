// Small helpers shared by the core command sets: settling a call from a result, and turning
// the geometry records into the JSON shapes pages read.
#pragma once

#include <string_view>
#include <utility>

#include "platform/shell/api/core_command_names.h"
#include "platform/shell/api/core_commands.h"
#include "platform/shell/api/window.h"

namespace orvik::shell::core {

// Settles the call with an expected<T, std::string>, mapping a value through `to_json`.
template <class R, class F>
void answer(Invoke& call, R&& result, F&& to_json) {
  if (!result) {
    call.responder.reject(std::move(result.error()));
  } else {
    call.responder.resolve(to_json(*result));
  }
}

inline Json to_json(const PhysicalPosition& p) { return {{"x", p.x}, {"y", p.y}}; }
inline Json to_json(const PhysicalSize& s) { return {{"width", s.width}, {"height", s.height}}; }
inline Json to_json(const Monitor& m) {
  return {{"name", m.name ? Json(*m.name) : Json(nullptr)},
          {"size", to_json(m.size)},
          {"position", to_json(m.position)},
          {"workArea", {{"position", to_json(m.work_area_position)}, {"size", to_json(m.work_area_size)}}},
          {"scaleFactor", m.scale_factor}};
}

// Adds `name` to `set` as a command that settles through `fn(call)` returning a CommandResult.
template <class F>
void add(CommandSets& sets, std::string_view set, std::string name, F fn) {
  sets.add(set, std::move(name), [fn = std::move(fn)](Invoke& call) {
    CommandResult result = fn(call);
    call.responder.settle(std::move(result));
  });
}

}  // namespace orvik::shell::core
