// How a running shell notices that the user signed out in another shell: the sign-out stamp in
// the sign-in directory is compared with the newest stamp this process has taken as seen, by a
// thread every 1.5 s and whenever the main window gains focus. A newer stamp clears the main
// window's browsing data and reloads the address the process started with, which shows the
// panel's sign-in page again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/window.h"

namespace orvik::signin {

// The newest sign-out stamp this process has taken as seen; 0 until the start-up hand-off sets
// it. Written only by atomic exchange (start-up, forget-here, a check that acts), read by load.
// One per process, owned by the program's state and handed to everything that reads it.
using SignoutBaseline = std::atomic<std::int64_t>;

inline constexpr std::chrono::milliseconds kSignoutWatchInterval{1500};
inline constexpr std::string_view kWatcherThreadFailure = "unable to start the sign-out watcher";
inline constexpr std::string_view kSignedOutElsewhereLine =
    "signed out elsewhere: clearing this app's cookies and showing the sign-in wall";

// One check. On a stamp newer than the baseline: takes it as seen, logs, clears the window's
// browsing data and navigates to `start_address`, answering whether the navigation was accepted.
// Otherwise (or when the address does not parse) asks the web view for its address and answers
// whether it did: false means the window or the event loop is gone.
bool on_signed_out_elsewhere(shell::Window& window, std::string_view start_address,
                             SignoutBaseline& baseline);

// The watcher thread's body: a check every `interval` (the first one interval after the start)
// until a check answers false, the window is released by everyone else, or `stop` is asked
// (the application is ending). The thread holds the window only for the length of a check, so
// the window's last release (which frees toolkit objects) happens where the shell releases it,
// not on this thread.
void signin_watcher(std::weak_ptr<shell::Window> window, std::string start_address,
                    SignoutBaseline& baseline, std::stop_token stop,
                    std::chrono::milliseconds interval = kSignoutWatchInterval);

// The main window's event handler: runs a check when the window has just gained the focus.
void focus_signin_recheck(shell::Window& window, const shell::WindowEvent& event,
                          std::string_view start_address, SignoutBaseline& baseline);

// Attaches focus_signin_recheck to the window (a failure to attach is dropped) and starts the
// watcher thread as a thread of the application's run time, which stops and joins it when the
// application ends. Each holds its own copy of the start address; `baseline` must outlive the
// application.
void install_signout_watch(shell::App& app, const std::shared_ptr<shell::Window>& window,
                           const std::string& start_address, SignoutBaseline& baseline);

}  // namespace orvik::signin
