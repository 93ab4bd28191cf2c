// The application's one dispatcher for the shell's own page commands: matches the command name
// exactly, takes the arguments by key and runs the body on the main thread or as a task.
#pragma once

#include "platform/shell/api/invoke.h"
#include "src/main/desktop_state.h"

namespace orvik::main {

// shell::CommandHandler over the program's state (bound by main). True when the call was taken
// (settled, or moved into a task of the application's run time that settles it); false leaves
// it untouched and the shell answers "Command NAME not found". An asynchronous command needs the
// call's application; without one the call is answered with its "app" input's failure.
bool command_handler(DesktopState& desktop, shell::Invoke& call);

}  // namespace orvik::main
