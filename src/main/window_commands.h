// The window commands: shaping the calling window, and opening (or bringing forward) a panel
// window on an https address of the start address's host. Both run as tasks off the main
// thread; every window operation is a request the shell carries out on the main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/api/app.h"
#include "platform/shell/api/invoke.h"
#include "platform/shell/api/window.h"

namespace orvik::main {

// Labels of the panel windows that pages open. The permission set grants commands by whole
// label, so the label a page asks for is reduced to a plain ASCII name before it is used.
inline constexpr std::string_view kDefaultPanelLabel = "orvik-game";
inline constexpr std::size_t kMaxLabelChars = 48;

// Keeps ASCII letters, digits, '-' and '_' of `requested`, at most 48 of them; the default label
// when the argument is absent, empty or nothing is kept.
std::string panel_window_label(const std::optional<std::string>& requested);

inline constexpr std::string_view kUnknownWindowOp = "orvik_window_ctl: unknown op";
inline constexpr std::string_view kOpenWindowNoPanelAddress = "orvik_open_window: no panel address";
inline constexpr std::string_view kOpenWindowBadAddress = "orvik_open_window: bad address";
inline constexpr std::string_view kOpenWindowForeignHost =
    "orvik_open_window: foreign host refused";
// The ecosystem's name in Persian script: the title of a panel window opened without one.
inline constexpr std::string_view kDefaultPanelTitle = "ارویک";

struct Size {
  double width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

// "size": defaults 1280 x 800, clamped to [320, 7680] x [240, 4320].
Size window_ctl_size(std::optional<double> width, std::optional<double> height);
// A new panel window: defaults 1280 x 800, clamped to [480, 7680] x [360, 4320].
Size panel_window_size(std::optional<double> width, std::optional<double> height);

shell::CommandResult orvik_window_ctl(shell::Window& window, std::string_view op,
                                      std::optional<double> width, std::optional<double> height);

struct OpenWindowRequest {
  std::string url;
  std::optional<double> width, height;
  std::optional<std::string> label, title;
};
// `start_address` is the process's: the window opens only an https page of its host.
shell::CommandResult orvik_open_window(shell::App& app, std::string_view start_address,
                                       const OpenWindowRequest& request);

}  // namespace orvik::main
