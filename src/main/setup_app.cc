// The setup step. Everything after the window's address uses the start address the process
// started with, so the page globals, the offline page's retry and the sign-out watch point at
// the panel itself, never at the one-time hand-off address.
#include "src/main/setup_app.h"

#include <memory>

#include "platform/url/url.h"
#include "src/main/boot_language.h"
#include "src/main/init_script.h"
#include "src/main/offline_page.h"
#include "src/main/start_address.h"
#include "src/main/startup_failure.h"
#include "src/main/window_title.h"
#include "src/signin/signin_context.h"
#include "src/signin/signout_watch.h"
#include "src/signin/startup_handoff.h"

namespace orvik::main {

bool begins_with_http(std::string_view address) { return address.starts_with("http"); }

std::expected<MainTarget, std::string> main_target(std::string_view main_address) {
  if (!begins_with_http(main_address)) return MainTarget{std::string(kLocalFrontEndPage), true};
  auto parsed = url::parse(main_address);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return MainTarget{parsed->href(), false};
}

shell::WindowSettings main_window_settings(std::string title, const MainTarget& target,
                                           std::string init_script) {
  shell::WindowSettings settings;
  settings.label = std::string(kMainWindowLabel);
  settings.title = std::move(title);
  settings.url = target.url;
  settings.local = target.local;
  settings.width = 1280;
  settings.height = 800;
  settings.min_inner_size = std::pair{480.0, 360.0};
  settings.max_inner_size = std::nullopt;
  settings.maximized = true;
  settings.visible = true;
  settings.decorations = true;
  settings.focused = true;
  settings.resizable = true;
  settings.minimizable = true;
  settings.maximizable = true;
  settings.closable = true;
  settings.transparent = false;
  settings.always_on_top = false;
  settings.center = false;
  settings.fullscreen = false;
  settings.init_script = std::move(init_script);
  return settings;
}

std::expected<void, std::string> setup_app(shell::App& app, DesktopState& desktop,
                                           std::string title) {
  const std::string& start_address = desktop.start_address;
  // The shared sign-in at start-up may give a hand-off address for the main window; the start
  // address stays the reference for everything below.
  const std::optional<std::string> handoff =
      signin::startup_handoff(start_address, desktop.signout_baseline);
  const std::string& main_address = handoff ? *handoff : start_address;
  const auto target = main_target(main_address);
  if (!target) end_startup(kInvalidStartAddress, target.error());

  const shell::AppConfig& config = app.context().config;
  const std::string boot_language =
      read_boot_language(config.publisher, config.identifier, config.product_name);
  std::string script = init_script(start_address, boot_language);

  auto window =
      app.create_window(main_window_settings(std::move(title), *target, std::move(script)));
  if (!window) return std::unexpected(std::move(window.error()));

  if (begins_with_http(start_address)) {
    if (const auto webview = (*window)->webview())
      attach_offline_page(*webview, window_title(), start_address);
  }

  // The switch is read afresh here, as it is at every use.
  if (signin::shared_signin_enabled())
    signin::install_signout_watch(app, *window, start_address, desktop.signout_baseline);
  return {};
}

}  // namespace orvik::main
