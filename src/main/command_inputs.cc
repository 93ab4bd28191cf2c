// Taking the calling window, the application and the update state of a call.
#include "src/main/command_inputs.h"

namespace orvik::desktop {
namespace {

std::string missing_input(std::string_view input, std::string_view command,
                          std::string_view what) {
  std::string text = "invalid args `";
  text += input;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += what;
  return text;
}

}  // namespace

std::expected<std::shared_ptr<shell::Window>, std::string> calling_window(
    const shell::Invoke& call, std::string_view command) {
  if (!call.window)
    return std::unexpected(
        missing_input("window", command, "the calling web view does not belong to a window"));
  return call.window;
}

std::expected<shell::App*, std::string> application(const shell::Invoke& call,
                                                    std::string_view command) {
  if (!call.app)
    return std::unexpected(missing_input("app", command, "the call carries no application"));
  return call.app;
}

std::expected<std::shared_ptr<UpdateSlot>, std::string> update_slot(const shell::Invoke& call,
                                                                    std::string_view command) {
  std::shared_ptr<UpdateSlot> slot = call.app ? call.app->state<UpdateSlot>() : nullptr;
  if (!slot)
    return std::unexpected(missing_input(
        "slot", command, "the update state is not registered; register it before this command"));
  return slot;
}

}  // namespace orvik::desktop
