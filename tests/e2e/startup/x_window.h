// Looking at the program's windows on the harness's virtual screen from outside, as a window
// manager would: by title, with their state and a pixel of the screen.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/sandbox.h"

namespace orvik::e2e {

struct XWindow {
  std::string id;     // "0x..."
  std::string state;  // the _NET_WM_STATE property as xprop prints it
  int width = 0, height = 0;
};

// The first top-level window whose _NET_WM_NAME is `title`, waiting up to `timeout`.
std::expected<XWindow, std::string> find_window(const Sandbox& sandbox, std::string_view title,
                                                std::chrono::milliseconds timeout);
// Re-reads the window's state and size.
std::expected<XWindow, std::string> read_window(const Sandbox& sandbox, const std::string& id);
// The root window's size.
std::expected<std::pair<int, int>, std::string> screen_size(const Sandbox& sandbox);
// The colour of one pixel of a PNG as "RRGGBB".
std::expected<std::string, std::string> pixel_hex(const Sandbox& sandbox,
                                                  const std::filesystem::path& png, int x, int y);

}  // namespace orvik::e2e
