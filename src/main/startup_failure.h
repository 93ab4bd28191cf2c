// Ending start-up when no usable shell can be had: one line on standard error, then the process
// ends at once, without clean-up and without an exit status of the program's choosing.
#pragma once

#include <string_view>

namespace orvik::main {

inline constexpr std::string_view kContextThreadFailure = "unable to create thread with 8MiB stack";
inline constexpr std::string_view kRunFailure = "error while running orvik desktop shell";
inline constexpr std::string_view kInvalidStartAddress = "invalid start address";

// Writes `message`, and ": " + `detail` when there is one, as one line, then aborts.
[[noreturn]] void end_startup(std::string_view message, std::string_view detail = {});

}  // namespace orvik::main
