// Building and running the desktop application: hand over the context, the setup step and
// the command handler, then run() the event loop on the main thread. No toolkit headers here.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "platform/shell/api/app.h"
#include "platform/shell/api/context.h"
#include "platform/shell/api/invoke.h"

namespace orvik::shell {

// Runs once on the main thread when the loop starts, before any window exists. A failure ends
// start-up with "Failed to setup app: " and its text on standard error.
using SetupStep = std::function<std::expected<void, std::string>(App&)>;

inline constexpr std::string_view kSetupFailedLead = "Failed to setup app: ";
// The exit status of a start-up ended by a failed setup step.
inline constexpr int kSetupFailedStatus = 1;

class Builder {
 public:
  explicit Builder(AppContext context);
  Builder(Builder&&) noexcept;
  ~Builder();

  Builder& setup(SetupStep step);
  Builder& command_handler(CommandHandler handler);

  // Must be called on the process's main thread, once. Builds the application, runs the setup
  // step and the event loop until the application exits (its last window closed, or exit()),
  // does the clean-up, and returns the exit status. The error is the shell's description when
  // the application cannot be built (no display, for example).
  std::expected<int, std::string> run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orvik::shell
