// The application's one dispatcher for the shell's own page commands: matches the command name
// exactly, takes the arguments by key and runs the body on the main thread or as a task.
#pragma once

#include "platform/shell/api/invoke.h"

namespace orvik::desktop {

// Matches shell::CommandHandler. True when the call was taken (settled, or moved into a task
// that settles it); false leaves it untouched and the shell answers "Command NAME not found".
bool command_handler(shell::Invoke& call);

}  // namespace orvik::desktop
