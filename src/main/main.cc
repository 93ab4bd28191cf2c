// The program's entry: picks the mode from the command line, and in window mode prepares the
// environment, fixes the start address and the title, builds the application context on its own
// thread and runs the desktop shell's event loop on this, the main, thread.
#include <string>
#include <vector>

#include "platform/shell/gtk/builder.h"
#include "src/main/command_handler.h"
#include "src/main/context_thread.h"
#include "src/main/desktop_state.h"
#include "src/main/mode.h"
#include "src/main/setup_app.h"
#include "src/main/start_address.h"
#include "src/main/startup_failure.h"
#include "src/main/webkit_environment.h"
#include "src/main/window_title.h"
#include "src/signin/signin_modes.h"

namespace {

using namespace orvik;
using namespace orvik::main;

// No window, no event loop, no application context: one line and the mode's exit status.
int run_flag_mode(Mode mode) {
  return mode == Mode::signin_state ? signin::run_signin_state_mode() : signin::run_signout_mode();
}

int run_window_mode(const std::vector<std::string>& args) {
  // Before any other thread exists: changing the environment is not safe with readers around.
  if (auto prepared = prepare_webkit_environment(); !prepared) end_startup(prepared.error());

  // Outlives the application below, whose end joins every thread that reads it.
  DesktopState desktop(choose_start_address(args));
  std::string title = window_title();

  shell::Builder builder(build_context_on_its_thread());
  builder.setup([&desktop, title = std::move(title)](shell::App& app) mutable {
    return setup_app(app, desktop, std::move(title));
  });
  builder.command_handler(
      [&desktop](shell::Invoke& call) { return command_handler(desktop, call); });

  const auto status = builder.run();
  if (!status) end_startup(kRunFailure, status.error());
  return *status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  const Mode mode = select_mode(args);
  if (mode != Mode::window) return run_flag_mode(mode);
  return run_window_mode(args);
}
