// The setup step the shell runs once on the main thread when its event loop starts: the shared
// sign-in's start-up hand-off, the main window with its page scripts, the offline page, and the
// watch for a sign-out made in another shell.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/window.h"
#include "src/main/desktop_state.h"

namespace orvik::main {

inline constexpr std::string_view kLocalFrontEndPage = "index.html";

// Where the main window opens: an external address, or the local front end's page.
struct MainTarget {
  std::string url;
  bool local = false;
};

// The main address as a window target: the local page unless its first four bytes are "http";
// otherwise the parsed address, which must parse (the error is the parser's description).
std::expected<MainTarget, std::string> main_target(std::string_view main_address);

// True when `address` begins with the exact bytes "http" ("https" and "http" alike).
bool begins_with_http(std::string_view address);

// The main window's creation settings: label "main", 1280 x 800, at least 480 x 360,
// maximised and visible from creation, the shell's defaults otherwise.
shell::WindowSettings main_window_settings(std::string title, const MainTarget& target,
                                           std::string init_script);

// The setup step, on the program's state (its start address and sign-out baseline; its update
// slot is empty from the start). Returns the window creation's error; an http main address that
// does not parse ends start-up with "invalid start address".
std::expected<void, std::string> setup_app(shell::App& app, DesktopState& desktop,
                                           std::string title);

}  // namespace orvik::main
