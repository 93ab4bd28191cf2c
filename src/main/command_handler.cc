// The dispatcher: a synchronous command runs to its end here, on the main thread; an
// asynchronous one becomes a task that owns the whole call and takes its inputs itself.
#include "src/main/command_handler.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/runtime/runtime.h"
#include "src/main/command_inputs.h"
#include "src/main/command_table.h"

namespace orvik::main {

bool command_handler(DesktopState& desktop, shell::Invoke& call) {
  const Command* command = find_command(call.command);
  if (!command) return false;
  if (command->kind == CommandKind::synchronous) {
    call.responder.settle(command->run(desktop, call));
    return true;
  }
  const auto app = take(call, Application{});
  if (!app) {
    call.responder.reject(app.error());
    return true;
  }
  // Not kept: the task settles its own call. A task dropped unrun (at shutdown) releases the
  // call, whose responder then rejects it.
  auto owned = std::make_shared<shell::Invoke>(std::move(call));
  (*app)->runtime().spawn([owned, command, &desktop] {
    // As on the main thread, an exception rejects the call; a responder already handed on
    // (a deferred command's) keeps whatever it settles.
    try {
      if (command->deferred) {
        command->deferred(desktop, *owned);
      } else {
        owned->responder.settle(command->run(desktop, *owned));
      }
    } catch (const std::exception& e) {
      owned->responder.reject(std::string(shell::kCommandFaultText) + e.what());
    } catch (...) {
      owned->responder.reject(std::string(shell::kCommandFaultText) + "unknown error");
    }
  });
  return true;
}

}  // namespace orvik::main
