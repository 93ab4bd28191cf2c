// orvik_gate_open / orvik_gate_show, orvik_app_ready and orvik_open_app_window.
#include "src/main/gate_commands.h"

#include "platform/os/environment.h"
#include "platform/os/process.h"
#include "platform/url/url.h"
#include "src/main/start_address.h"

namespace orvik::main {

shell::CommandResult orvik_gate_open(shell::Window& window, const shell::PageDocument* document) {
  if (!is_own_page(window, document)) return std::unexpected(std::string(kGateRefused));
  if (auto shown = window.show(); !shown) return std::unexpected(shown.error());
  return shell::Json(nullptr);
}

shell::CommandResult orvik_app_ready(const shell::Window& window,
                                     const shell::PageDocument* document) {
  if (!is_own_page(window, document)) return std::unexpected(std::string(kReadyRefused));
  return shell::Json(nullptr);
}

shell::CommandResult orvik_open_app_window(os::ProcessStarter& processes,
                                           std::string_view address) {
  const auto start = url::parse(builtin_start_address());
  if (!start) return std::unexpected(std::string(kAppWindowNoPanelAddress));
  const auto target = url::parse(address);
  if (!target) return std::unexpected(std::string(kBadAddress));
  if (!on_panel_host(*target, *start)) return std::unexpected(std::string(kForeignHostRefused));
  const auto exe = os::current_exe();
  if (!exe) return std::unexpected(exe.error());
  const auto started = processes.spawn(os::ProcessSpec{.program = exe->string(),
                                                       .args = {target->href()},
                                                       .in = os::Stdio::inherit,
                                                       .out = os::Stdio::inherit,
                                                       .err = os::Stdio::inherit});
  if (!started) return std::unexpected(started.error());
  return shell::Json(nullptr);
}

}  // namespace orvik::main
