// orvik_window_ctl and orvik_open_window.
#include "src/main/window_commands.h"

#include <algorithm>

#include "platform/url/url.h"
#include "src/main/init_script.h"
#include "src/main/start_address.h"

namespace orvik::main {
namespace {

constexpr double kDefaultWidth = 1280, kDefaultHeight = 800;
constexpr double kMaxWidth = 7680, kMaxHeight = 4320;
constexpr double kCtlMinWidth = 320, kCtlMinHeight = 240;
constexpr double kPanelMinWidth = 480, kPanelMinHeight = 360;

shell::CommandResult done(const shell::VoidResult& result) {
  if (!result) return std::unexpected(result.error());
  return shell::Json(nullptr);
}

}  // namespace

std::string panel_window_label(const std::optional<std::string>& requested) {
  std::string label;
  if (requested) {
    // Every byte of a non-ASCII character is 0x80 or above and so is dropped with it.
    for (char c : *requested) {
      if (label.size() == kMaxLabelChars) break;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_')
        label.push_back(c);
    }
  }
  if (label.empty()) return std::string(kDefaultPanelLabel);
  return label;
}

Size window_ctl_size(std::optional<double> width, std::optional<double> height) {
  return {std::clamp(width.value_or(kDefaultWidth), kCtlMinWidth, kMaxWidth),
          std::clamp(height.value_or(kDefaultHeight), kCtlMinHeight, kMaxHeight)};
}

Size panel_window_size(std::optional<double> width, std::optional<double> height) {
  return {std::clamp(width.value_or(kDefaultWidth), kPanelMinWidth, kMaxWidth),
          std::clamp(height.value_or(kDefaultHeight), kPanelMinHeight, kMaxHeight)};
}

shell::CommandResult orvik_window_ctl(shell::Window& window, std::string_view op,
                                      std::optional<double> width, std::optional<double> height) {
  if (op == "size") {
    const Size size = window_ctl_size(width, height);
    (void)window.set_fullscreen(false);
    (void)window.unmaximize();
    if (auto resized = window.set_inner_size(size.width, size.height); !resized)
      return std::unexpected(resized.error());
    (void)window.center();
    return shell::Json(nullptr);
  }
  if (op == "close") return done(window.close());
  if (op == "front") {
    (void)window.show();
    return done(window.focus());
  }
  if (op == "framed") return done(window.set_decorations(true));
  if (op == "frameless") return done(window.set_decorations(false));
  if (op == "maximize") return done(window.maximize());
  if (op == "fullscreen") return done(window.set_fullscreen(true));
  return std::unexpected(std::string(kUnknownWindowOp));
}

shell::CommandResult orvik_open_window(shell::App& app, std::string_view start_address,
                                       const OpenWindowRequest& request) {
  const auto start = url::parse(start_address);
  if (!start) return std::unexpected(std::string(kOpenWindowNoPanelAddress));
  const auto target = url::parse(request.url);
  if (!target) return std::unexpected(std::string(kOpenWindowBadAddress));
  if (!on_panel_host(*target, *start)) return std::unexpected(std::string(kOpenWindowForeignHost));

  const std::string label = panel_window_label(request.label);
  if (const auto existing = app.get_window(label)) {
    (void)existing->show();
    (void)existing->focus();
    return shell::Json(nullptr);
  }

  const Size size = panel_window_size(request.width, request.height);
  shell::WindowSettings settings;
  settings.label = label;
  settings.title = request.title ? *request.title : std::string(kDefaultPanelTitle);
  settings.url = target->href();
  settings.width = size.width;
  settings.height = size.height;
  settings.focused = true;
  settings.init_script = init_script(start->href(), std::nullopt);
  const auto created = app.create_window(settings);
  if (!created) return std::unexpected(created.error());
  if (*created) (void)(*created)->focus();
  return shell::Json(nullptr);
}

}  // namespace orvik::main
