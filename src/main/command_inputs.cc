// The inputs of a call: the window and the application from the call itself, the arguments
// through the shell's argument taking, whose texts the pages know.
#include "src/main/command_inputs.h"

#include "platform/shell/api/args.h"

namespace orvik::main {

std::expected<CallingWindow::Value, std::string> take(const shell::Invoke& call, CallingWindow) {
  // A null window becomes an error here, so a body run through with_inputs() gets a non-null one.
  if (!call.window)
    return std::unexpected(shell::args::invalid_args_text(
        call.command, "window", "the calling web view does not belong to a window"));
  return call.window;
}

// command_handler() also calls this before it moves the call into a task, while the responder can
// still reject.
std::expected<Application::Value, std::string> take(const shell::Invoke& call, Application) {
  if (!call.app)
    return std::unexpected(
        shell::args::invalid_args_text(call.command, "app", "the call carries no application"));
  // A plain pointer: the taker gets no ownership of the application.
  return call.app;
}

std::expected<Text::Value, std::string> take(const shell::Invoke& call, Text input) {
  return shell::args::required_text(call.payload, call.command, input.key);
}

// The view is good only while the call's payload stays in place, so take it after the call has
// been moved to its final owner.
std::expected<TextView::Value, std::string> take(const shell::Invoke& call, TextView input) {
  return shell::args::required_text_view(call.payload, call.command, input.key);
}

// Two layers: take_inputs() stops on an error only, so an empty optional still reaches the body.
std::expected<OptionalText::Value, std::string> take(const shell::Invoke& call,
                                                     OptionalText input) {
  return shell::args::optional_text(call.payload, call.command, input.key);
}

std::expected<OptionalF32::Value, std::string> take(const shell::Invoke& call, OptionalF32 input) {
  return shell::args::optional_f32(call.payload, call.command, input.key);
}

std::expected<OptionalF64::Value, std::string> take(const shell::Invoke& call, OptionalF64 input) {
  return shell::args::optional_f64(call.payload, call.command, input.key);
}

// The input's type selects the overload; a new kind needs a struct with Value and its own take().
std::expected<OptionalU64::Value, std::string> take(const shell::Invoke& call, OptionalU64 input) {
  return shell::args::optional_u64(call.payload, call.command, input.key);
}

}  // namespace orvik::main
