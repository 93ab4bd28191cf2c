// The table of the shell's own page commands: each name, whether it runs on the main thread or
// as a task, and its entry, which takes the command's inputs in order and runs its body.
#pragma once

#include <span>
#include <string_view>

#include "platform/shell/api/invoke.h"
#include "src/main/desktop_state.h"

namespace orvik::main {

enum class CommandKind { synchronous, asynchronous };

// Takes the inputs from the call (the first failing one ends the command with its text), then
// runs the body with them and the program's state. Runs on the main thread for a synchronous
// command, inside the task for an asynchronous one.
using CommandEntry = shell::CommandResult (*)(DesktopState& desktop, shell::Invoke& call);
// An asynchronous command whose body hands blocking work to a blocking worker: inside the task
// it takes the inputs, then takes over the call's responder and settles it once the work is
// done, so that no task worker sits waiting for the work meanwhile.
using DeferredEntry = void (*)(DesktopState& desktop, shell::Invoke& call);

struct Command {
  std::string_view name;
  CommandKind kind;
  CommandEntry run;
  DeferredEntry deferred = nullptr;  // set instead of `run` for such a command
};

std::span<const Command> command_table();

// The command whose name is exactly `name` (whole text, letter case included), or null.
const Command* find_command(std::string_view name);

}  // namespace orvik::main
