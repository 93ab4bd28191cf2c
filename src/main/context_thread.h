// Building the application context on a thread of its own with an 8 MiB stack, so that building
// it never depends on how large a stack the main thread was given.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/shell/api/context.h"

namespace orvik::main {

inline constexpr std::size_t kContextThreadStack = 0x800000;  // 8 MiB
inline constexpr std::string_view kContextThreadName = "orvik-context";

// Runs `work` on a new thread with this stack size and name and waits for it to end. False when
// the thread could not be started (then `work` did not run).
bool run_on_own_thread(std::size_t stack_size, std::string_view name, std::function<void()> work);

// The built-in context, built on its own 8 MiB thread and joined; when that thread cannot be
// started, start-up ends with "unable to create thread with 8MiB stack".
shell::AppContext build_context_on_its_thread();

}  // namespace orvik::main
