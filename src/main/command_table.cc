// The command table with the argument taking of each command. A command's inputs are taken in
// the order listed here, and the first that fails ends the call before the body runs.
#include "src/main/command_table.h"

#include <array>

#include "platform/shell/api/args.h"
#include "src/main/command_inputs.h"
#include "src/main/gate_commands.h"
#include "src/main/own_page.h"
#include "src/main/speech_commands.h"
#include "src/main/start_address.h"
#include "src/main/update_commands.h"
#include "src/main/window_commands.h"
#include "src/signin/signin_commands.h"

namespace orvik::desktop {
namespace {

using shell::CommandResult;
using shell::Invoke;

CommandResult run_tts_stop(Invoke&) { return tts_stop(); }

CommandResult run_tts_speak(Invoke& call) {
  constexpr std::string_view c = "tts_speak";
  const auto text = shell::args::required_text(call.payload, c, "text");
  if (!text) return std::unexpected(text.error());
  const auto lang = shell::args::optional_text(call.payload, c, "lang");
  if (!lang) return std::unexpected(lang.error());
  const auto rate = shell::args::optional_f32(call.payload, c, "rate");
  if (!rate) return std::unexpected(rate.error());
  return tts_speak(*text, *lang, *rate);
}

CommandResult run_tts_available(Invoke&) { return tts_available(); }

// orvik_gate_open and orvik_gate_show: one body under two names.
CommandResult run_gate_open(Invoke& call) {
  const auto window = calling_window(call, call.command);
  if (!window) return std::unexpected(window.error());
  return orvik_gate_open(**window, call.document.get());
}

CommandResult run_app_ready(Invoke& call) {
  const auto window = calling_window(call, "orvik_app_ready");
  if (!window) return std::unexpected(window.error());
  return orvik_app_ready(**window, call.document.get());
}

CommandResult run_open_app_window(Invoke& call) {
  const auto address = shell::args::required_text(call.payload, "orvik_open_app_window", "url");
  if (!address) return std::unexpected(address.error());
  return orvik_open_app_window(*address);
}

CommandResult run_window_ctl(Invoke& call) {
  constexpr std::string_view c = "orvik_window_ctl";
  const auto window = calling_window(call, c);
  if (!window) return std::unexpected(window.error());
  const auto op = shell::args::required_text(call.payload, c, "op");
  if (!op) return std::unexpected(op.error());
  const auto width = shell::args::optional_f64(call.payload, c, "width");
  if (!width) return std::unexpected(width.error());
  const auto height = shell::args::optional_f64(call.payload, c, "height");
  if (!height) return std::unexpected(height.error());
  return orvik_window_ctl(**window, *op, *width, *height);
}

CommandResult run_open_window(Invoke& call) {
  constexpr std::string_view c = "orvik_open_window";
  const auto app = application(call, c);
  if (!app) return std::unexpected(app.error());
  const auto address = shell::args::required_text(call.payload, c, "url");
  if (!address) return std::unexpected(address.error());
  const auto width = shell::args::optional_f64(call.payload, c, "width");
  if (!width) return std::unexpected(width.error());
  const auto height = shell::args::optional_f64(call.payload, c, "height");
  if (!height) return std::unexpected(height.error());
  const auto label = shell::args::optional_text(call.payload, c, "label");
  if (!label) return std::unexpected(label.error());
  const auto title = shell::args::optional_text(call.payload, c, "title");
  if (!title) return std::unexpected(title.error());
  return orvik_open_window(**app, {.url = *address,
                                   .width = *width,
                                   .height = *height,
                                   .label = *label,
                                   .title = *title});
}

CommandResult run_update_begin(Invoke& call) {
  constexpr std::string_view c = "orvik_update_begin";
  const auto slot = update_slot(call, c);
  if (!slot) return std::unexpected(slot.error());
  const auto filename = shell::args::required_text(call.payload, c, "filename");
  if (!filename) return std::unexpected(filename.error());
  const auto total = shell::args::optional_u64(call.payload, c, "total");
  if (!total) return std::unexpected(total.error());
  return orvik_update_begin(**slot, *filename, *total);
}

CommandResult run_update_chunk(Invoke& call) {
  constexpr std::string_view c = "orvik_update_chunk";
  const auto app = application(call, c);
  if (!app) return std::unexpected(app.error());
  const auto slot = update_slot(call, c);
  if (!slot) return std::unexpected(slot.error());
  const auto data = shell::args::required_text_view(call.payload, c, "data");  // megabytes
  if (!data) return std::unexpected(data.error());
  return orvik_update_chunk(**app, **slot, *data);
}

CommandResult run_update_install(Invoke& call) {
  constexpr std::string_view c = "orvik_update_install";
  const auto app = application(call, c);
  if (!app) return std::unexpected(app.error());
  const auto slot = update_slot(call, c);
  if (!slot) return std::unexpected(slot.error());
  return orvik_update_install(**app, **slot);
}

// The sign-in commands' answer goes to the call's responder, which the blocking work's
// continuation settles.
CommandReply reply_to(Invoke& call) {
  auto responder = std::make_shared<shell::Responder>(std::move(call.responder));
  return [responder](CommandResult result) { responder->settle(std::move(result)); };
}

CommandResult run_signin_state(Invoke& call) {
  const auto window = calling_window(call, "orvik_signin_state");
  if (!window) return std::unexpected(window.error());
  return orvik_signin_state(is_own_page(**window, call.document.get()));
}

// orvik_signin_mint and orvik_signin_share: the calling window, then the one text argument.
void run_signin_publish(Invoke& call, std::string_view key,
                        void (*body)(bool, secrets::SecretText, CommandReply, runtime::Runtime&)) {
  const auto window = calling_window(call, call.command);
  if (!window) return call.responder.reject(window.error());
  auto text = shell::args::required_text(call.payload, call.command, key);
  if (!text) return call.responder.reject(text.error());
  const bool own_page = is_own_page(**window, call.document.get());
  body(own_page, secrets::SecretText(std::move(*text)), reply_to(call),
       runtime::Runtime::global());
}

void run_signin_mint(Invoke& call) { run_signin_publish(call, "access", orvik_signin_mint); }

void run_signin_share(Invoke& call) { run_signin_publish(call, "ticket", orvik_signin_share); }

void run_signin_forget(Invoke& call) { orvik_signin_forget(reply_to(call)); }

void run_signin_forget_here(Invoke& call) {
  const auto window = calling_window(call, "orvik_signin_forget_here");
  if (!window) return call.responder.reject(window.error());
  const bool own_page = is_own_page(**window, call.document.get());
  // The built-in address, also when the process runs on one given on its command line.
  orvik_signin_forget_here(*window, own_page, builtin_start_address(), reply_to(call));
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

}  // namespace orvik::desktop
