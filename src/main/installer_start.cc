// Installer start and the exit timer that follows it.
#include "src/main/installer_start.h"

#include <cstdio>
#include <cstdlib>
#include <stop_token>

#include "platform/runtime/runtime.h"
#include "src/main/installer_name.h"

namespace orvik::main {

os::ProcessSpec installer_process(const std::filesystem::path& path) {
  os::ProcessSpec spec;
  spec.in = os::Stdio::inherit;
  spec.out = os::Stdio::null;
  spec.err = os::Stdio::null;
  switch (installer_kind(path.filename().string())) {
    case InstallerKind::command_interpreter:
      spec.program = "cmd";
      spec.args = {"/C", "start", "", path.string(), "/S", "/UPDATE", "/R"};
      spec.windows_creation_flags = os::kCreateNoWindow;
      break;
    case InstallerKind::appimage:
      spec.program = path.string();
      break;
    case InstallerKind::opener:
      spec.program = "xdg-open";
      spec.args = {path.string()};
      break;
  }
  return spec;
}

std::expected<void, std::string> start_installer(os::ProcessStarter& processes,
                                                 const std::filesystem::path& path) {
  const os::ProcessSpec spec = installer_process(path);
  if (installer_kind(path.filename().string()) == InstallerKind::appimage) {
    // A failure here shows up as the start failure below.
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, ec);
  }
  return processes.spawn(spec);
}

void start_installer_exit_timer(shell::App& app) {
  // The run time joins the thread before the application goes, so the handle stays valid.
  shell::App* handle = &app;
  auto started = app.runtime().start_thread([handle](std::stop_token stop) {
    // Asked to stop while it sleeps: the application is ending already.
    if (!runtime::sleep_unless_stopped(stop, kInstallerExitDelay)) return;
    if (!handle->run_on_main([handle] { handle->exit(0); })) {
      handle->cleanup_before_exit();
      std::_Exit(0);
    }
  });
  if (!started) {
    std::fprintf(stderr, "unable to start the installer exit timer: %s\n", started.error().c_str());
    std::abort();
  }
}

}  // namespace orvik::main
