// The page gate and further shell processes: the panel page asks to show its window or reports
// that it is ready (both only from the application's own page), or asks for another copy of
// the shell on another address of the start address's host.
#pragma once

#include <string_view>

#include "platform/os/process.h"
#include "platform/shell/api/invoke.h"
#include "platform/shell/api/window.h"

namespace orvik::main {

inline constexpr std::string_view kGateRefused = "gate: not the application's own page";
inline constexpr std::string_view kReadyRefused = "ready: not the application's own page";
inline constexpr std::string_view kAppWindowNoPanelAddress =
    "orvik_open_app_window: no panel address";
inline constexpr std::string_view kBadAddress = "bad address";
inline constexpr std::string_view kForeignHostRefused = "foreign host refused";

// The one body of orvik_gate_open and orvik_gate_show.
// `document`: the document that sent the call.
shell::CommandResult orvik_gate_open(shell::Window& window, const shell::PageDocument* document);
shell::CommandResult orvik_app_ready(const shell::Window& window,
                                     const shell::PageDocument* document);
// Starts the running program again with the serialised address as its one argument.
shell::CommandResult orvik_open_app_window(os::ProcessStarter& processes, std::string_view address);

}  // namespace orvik::main
