// Starting a downloaded installer in the way that suits its kind, and ending the shell shortly
// afterwards so that the installer can replace it.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "platform/os/process.h"
#include "platform/shell/api/app.h"

namespace orvik::main {

inline constexpr std::string_view kFailedToStartInstaller = "Failed to start installer: ";
inline constexpr std::chrono::milliseconds kInstallerExitDelay{900};

// The process start for the installer at `path` (its kind from the file name).
os::ProcessSpec installer_process(const std::filesystem::path& path);

// Starts it without waiting. A fresh ".appimage" is made executable for its owner first: a
// file the shell has just written cannot be run otherwise.
std::expected<void, std::string> start_installer(os::ProcessStarter& processes,
                                                 const std::filesystem::path& path);

// One thread of the application's run time: sleeps 900 ms, then asks the event loop to exit
// with 0; when the loop cannot take the request any more, runs the shell's clean-up and ends the
// process with 0 at once. Asked to stop while it sleeps (the application is ending already), it
// just ends.
void start_installer_exit_timer(shell::App& app);

}  // namespace orvik::main
