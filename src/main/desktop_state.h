// What the window-mode program keeps for its whole run beside the shell's application: the
// address it started on, the one update download and the sign-out baseline. Main makes it before
// the shell starts, and it outlives the application, whose end joins every thread that reads it;
// every command, handler and thread reads these same values.
#pragma once

#include <string>
#include <utility>

#include "src/main/update_commands.h"
#include "src/signin/signout_watch.h"

namespace orvik::main {

struct DesktopState {
  explicit DesktopState(std::string start) : start_address(std::move(start)) {}
  DesktopState(const DesktopState&) = delete;
  DesktopState& operator=(const DesktopState&) = delete;

  // Fixed before any window or worker thread exists; never changed.
  const std::string start_address;
  UpdateSlot update_slot;
  signin::SignoutBaseline signout_baseline{0};
};

}  // namespace orvik::main
