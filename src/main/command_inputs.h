// Taking a page command's inputs: the calling window, the application and the JSON arguments by
// key. An entry names its inputs in the table's order; take_inputs() takes them in that order and
// the first that fails ends the command with its text, which names the input and the command.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "platform/shell/api/window.h"

namespace orvik::main {

// The inputs, each with the type of what it takes.
struct CallingWindow {
  using Value = std::shared_ptr<shell::Window>;
};
struct Application {
  using Value = shell::App*;
};
struct Text {
  using Value = std::string;
  std::string_view key;
};
// A view into the call's own payload (an update chunk's megabytes are not copied).
struct TextView {
  using Value = std::string_view;
  std::string_view key;
};
struct OptionalText {
  using Value = std::optional<std::string>;
  std::string_view key;
};
struct OptionalF32 {
  using Value = std::optional<float>;
  std::string_view key;
};
struct OptionalF64 {
  using Value = std::optional<double>;
  std::string_view key;
};
struct OptionalU64 {
  using Value = std::optional<std::uint64_t>;
  std::string_view key;
};

// One input of `call`, the command being call.command.
std::expected<CallingWindow::Value, std::string> take(const shell::Invoke& call, CallingWindow);
std::expected<Application::Value, std::string> take(const shell::Invoke& call, Application);
std::expected<Text::Value, std::string> take(const shell::Invoke& call, Text input);
std::expected<TextView::Value, std::string> take(const shell::Invoke& call, TextView input);
std::expected<OptionalText::Value, std::string> take(const shell::Invoke& call, OptionalText input);
std::expected<OptionalF32::Value, std::string> take(const shell::Invoke& call, OptionalF32 input);
std::expected<OptionalF64::Value, std::string> take(const shell::Invoke& call, OptionalF64 input);
std::expected<OptionalU64::Value, std::string> take(const shell::Invoke& call, OptionalU64 input);

// The inputs in the order given, or the first failure's text (the later inputs untaken).
template <class First, class... Rest>
std::expected<std::tuple<typename First::Value, typename Rest::Value...>, std::string> take_inputs(
    const shell::Invoke& call, const First& first, const Rest&... rest) {
  auto head = take(call, first);
  if (!head) return std::unexpected(std::move(head.error()));
  if constexpr (sizeof...(Rest) == 0) {
    return std::tuple<typename First::Value>(std::move(*head));
  } else {
    auto tail = take_inputs(call, rest...);
    if (!tail) return std::unexpected(std::move(tail.error()));
    return std::tuple_cat(std::tuple<typename First::Value>(std::move(*head)), std::move(*tail));
  }
}

// Takes the inputs, then runs `body` with them.
template <class Body, class... Inputs>
shell::CommandResult with_inputs(const shell::Invoke& call, Body&& body, const Inputs&... inputs) {
  auto taken = take_inputs(call, inputs...);
  if (!taken) return std::unexpected(std::move(taken.error()));
  return std::apply(std::forward<Body>(body), std::move(*taken));
}

}  // namespace orvik::main
