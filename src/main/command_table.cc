// The command table with the argument taking of each command. A command's inputs are taken in
// the order listed here, and the first that fails ends the call before the body runs.
#include "src/main/command_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "src/main/command_inputs.h"
#include "src/main/gate_commands.h"
#include "src/main/speech_commands.h"
#include "src/main/start_address.h"
#include "src/main/update_commands.h"
#include "src/main/window_commands.h"
#include "src/signin/signin_commands.h"

namespace orvik::main {
namespace {

using shell::App;
using shell::CommandResult;
using shell::Invoke;
using shell::Window;
using WindowPtr = std::shared_ptr<Window>;

CommandResult run_tts_stop(DesktopState&, Invoke&) { return tts_stop(); }

CommandResult run_tts_speak(DesktopState&, Invoke& call) {
  return with_inputs(
      call,
      [](std::string_view text, const std::optional<std::string>& lang, std::optional<float> rate,
         App* app) { return tts_speak(app->processes(), text, lang, rate); },
      Text{"text"}, OptionalText{"lang"}, OptionalF32{"rate"}, Application{});
}

CommandResult run_tts_available(DesktopState&, Invoke&) { return tts_available(); }

// orvik_gate_open and orvik_gate_show: one body under two names.
CommandResult run_gate_open(DesktopState&, Invoke& call) {
  return with_inputs(
      call, [&](const WindowPtr& window) { return orvik_gate_open(*window, call.document.get()); },
      CallingWindow{});
}

CommandResult run_app_ready(DesktopState&, Invoke& call) {
  return with_inputs(
      call, [&](const WindowPtr& window) { return orvik_app_ready(*window, call.document.get()); },
      CallingWindow{});
}

CommandResult run_open_app_window(DesktopState&, Invoke& call) {
  return with_inputs(
      call,
      [](std::string_view address, App* app) {
        return orvik_open_app_window(app->processes(), address);
      },
      Text{"url"}, Application{});
}

CommandResult run_window_ctl(DesktopState&, Invoke& call) {
  return with_inputs(
      call,
      [](const WindowPtr& window, std::string_view op, std::optional<double> width,
         std::optional<double> height) { return orvik_window_ctl(*window, op, width, height); },
      CallingWindow{}, Text{"op"}, OptionalF64{"width"}, OptionalF64{"height"});
}

CommandResult run_open_window(DesktopState& desktop, Invoke& call) {
  return with_inputs(
      call,
      [&](App* app, std::string address, std::optional<double> width, std::optional<double> height,
          std::optional<std::string> label, std::optional<std::string> title) {
        return orvik_open_window(*app, desktop.start_address,
                                 {.url = std::move(address),
                                  .width = width,
                                  .height = height,
                                  .label = std::move(label),
                                  .title = std::move(title)});
      },
      Application{}, Text{"url"}, OptionalF64{"width"}, OptionalF64{"height"},
      OptionalText{"label"}, OptionalText{"title"});
}

CommandResult run_update_begin(DesktopState& desktop, Invoke& call) {
  return with_inputs(
      call,
      [&](std::string_view filename, std::optional<std::uint64_t> total) {
        return orvik_update_begin(desktop.update_slot, filename, total);
      },
      Text{"filename"}, OptionalU64{"total"});
}

CommandResult run_update_chunk(DesktopState& desktop, Invoke& call) {
  return with_inputs(
      call,
      [&](App* app, std::string_view data) {
        return orvik_update_chunk(*app, desktop.update_slot, data);
      },
      Application{}, TextView{"data"});  // megabytes, taken without a copy
}

CommandResult run_update_install(DesktopState& desktop, Invoke& call) {
  return with_inputs(
      call, [&](App* app) { return orvik_update_install(*app, desktop.update_slot); },
      Application{});
}

// The sign-in commands' answer goes to the call's responder, which the blocking work's
// continuation settles.
signin::CommandReply reply_to(Invoke& call) {
  auto responder = std::make_shared<shell::Responder>(std::move(call.responder));
  return [responder](CommandResult result) { responder->settle(std::move(result)); };
}

CommandResult run_signin_state(DesktopState&, Invoke& call) {
  return with_inputs(
      call,
      [&](const WindowPtr& window) {
        return signin::orvik_signin_state(is_own_page(*window, call.document.get()));
      },
      CallingWindow{});
}

// orvik_signin_mint and orvik_signin_share: the calling window, the one text argument, then the
// application whose run time does the work.
void run_signin_publish(Invoke& call, std::string_view key,
                        void (*body)(bool, secrets::SecretText, signin::CommandReply,
                                     runtime::Runtime&)) {
  auto taken = take_inputs(call, CallingWindow{}, Text{key}, Application{});
  if (!taken) return call.responder.reject(taken.error());
  auto& [window, text, app] = *taken;
  const bool own_page = is_own_page(*window, call.document.get());
  body(own_page, secrets::SecretText(std::move(text)), reply_to(call), app->runtime());
}

void run_signin_mint(DesktopState&, Invoke& call) {
  run_signin_publish(call, "access", signin::orvik_signin_mint);
}

void run_signin_share(DesktopState&, Invoke& call) {
  run_signin_publish(call, "ticket", signin::orvik_signin_share);
}

void run_signin_forget(DesktopState&, Invoke& call) {
  auto taken = take_inputs(call, Application{});
  if (!taken) return call.responder.reject(taken.error());
  signin::orvik_signin_forget(reply_to(call), std::get<0>(*taken)->runtime());
}

void run_signin_forget_here(DesktopState& desktop, Invoke& call) {
  auto taken = take_inputs(call, CallingWindow{}, Application{});
  if (!taken) return call.responder.reject(taken.error());
  auto& [window, app] = *taken;
  const bool own_page = is_own_page(*window, call.document.get());
  // The built-in address, also when the process runs on one given on its command line.
  signin::orvik_signin_forget_here(window, own_page, builtin_start_address(), reply_to(call),
                                   app->runtime(), desktop.signout_baseline);
}

using enum CommandKind;

constexpr std::array kCommands = {
    Command{"tts_stop", synchronous, run_tts_stop},
    Command{"tts_speak", synchronous, run_tts_speak},
    Command{"tts_available", synchronous, run_tts_available},
    Command{"orvik_gate_open", synchronous, run_gate_open},
    Command{"orvik_gate_show", synchronous, run_gate_open},
    Command{"orvik_app_ready", synchronous, run_app_ready},
    Command{"orvik_open_app_window", synchronous, run_open_app_window},
    Command{"orvik_window_ctl", asynchronous, run_window_ctl},
    Command{"orvik_open_window", asynchronous, run_open_window},
    Command{"orvik_update_begin", synchronous, run_update_begin},
    Command{"orvik_update_chunk", synchronous, run_update_chunk},
    Command{"orvik_update_install", synchronous, run_update_install},
    Command{"orvik_signin_state", synchronous, run_signin_state},
    Command{"orvik_signin_mint", asynchronous, nullptr, run_signin_mint},
    Command{"orvik_signin_share", asynchronous, nullptr, run_signin_share},
    Command{"orvik_signin_forget", asynchronous, nullptr, run_signin_forget},
    Command{"orvik_signin_forget_here", asynchronous, nullptr, run_signin_forget_here},
};

}  // namespace

std::span<const Command> command_table() { return kCommands; }

const Command* find_command(std::string_view name) {
  for (const Command& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace orvik::main
