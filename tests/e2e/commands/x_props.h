// What the window manager knows of a window, read with xprop on the harness's screen: its frame
// and which window is active.
#pragma once

#include <expected>
#include <string>

#include "tests/support/sandbox.h"

namespace orvik::e2e {

// The four numbers of _NET_FRAME_EXTENTS ("left, right, top, bottom"), as xprop prints them.
std::expected<std::string, std::string> frame_extents(const Sandbox& sandbox,
                                                      const std::string& id);
// The _NET_WM_NAME of the window the root's _NET_ACTIVE_WINDOW names.
std::expected<std::string, std::string> active_window_title(const Sandbox& sandbox);

}  // namespace orvik::e2e
