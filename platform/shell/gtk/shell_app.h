// The running application over GTK: owns the web context, the windows by label, the command
// bridge, the main-thread primitives and (through App) the run time and the process starter.
// Its end comes in one order: the loop, the main-thread queue (waiting callers released), the
// run time's tasks and threads, the windows and web context, the blocking work in flight.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/glib/glib_ptr.h"
#include "platform/shell/api/app.h"
#include "platform/shell/bridge/bridge.h"
#include "platform/shell/core/core_commands.h"
#include "platform/shell/core/event_hub.h"
#include "platform/shell/core/resource_table.h"
#include "platform/shell/gtk/main_thread.h"

namespace orvik::shell::gtk {

class GtkShellWindow;

inline constexpr std::string_view kLoopEndedText = "the event loop has ended";
inline constexpr std::string_view kWindowClosedText = "the window is closed";

class ShellApp : public App {
 public:
  ShellApp(AppContext context, CommandHandler handler);
  ~ShellApp() override;

  // Main thread, once, before the loop: web context, data store, asset scheme, default icon.
  void prepare();

  const AppContext& context() const override { return context_; }
  std::expected<std::shared_ptr<Window>, std::string> create_window(
      const WindowSettings& settings) override;
  std::shared_ptr<Window> get_window(std::string_view label) const override;
  std::vector<std::shared_ptr<Window>> windows() const override;
  void emit(std::string_view event, const nlohmann::json& payload) override;
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;
  void post(std::function<void()> work) override { main_.post(std::move(work)); }
  bool run_on_main(std::function<void()> work) override { return main_.run(std::move(work)); }
  bool on_main_thread() const override { return main_.is_main(); }
  void exit(int code) override;
  void cleanup_before_exit() override;

  // Runs the loop until exit, then shut_down(); returns the exit status.
  int run_loop();
  // Main thread, once the loop has ended or never ran: ends the main-thread queue, stops and
  // joins the run time's tasks and threads, releases the windows and the web context, then
  // waits for the blocking work still running and joins the process reaper. Idempotent.
  void shut_down();

  // For windows and web views.
  MainThread& main_thread() { return main_; }
  WebKitWebContext* web_context() const { return web_context_.get(); }
  const std::string& ipc_key() const { return ipc_key_; }
  bridge::CommandBridge& bridge() { return *bridge_; }
  core::EventHub& events() { return events_; }
  void emit_to(std::string_view label, std::string_view event, const nlohmann::json& payload);
  void window_destroyed(const std::string& label);

 private:
  void deliver(const std::vector<std::string>& labels, std::string script);

  AppContext context_;
  CommandHandler handler_;
  MainThread main_;
  std::string ipc_key_;
  core::EventHub events_;
  core::ResourceTable resources_;
  std::shared_ptr<core::CoreServices> services_;
  std::unique_ptr<bridge::CommandBridge> bridge_;
  glib::GObjectPtr<WebKitWebContext> web_context_;

  mutable std::mutex windows_mutex_;
  std::map<std::string, std::shared_ptr<GtkShellWindow>, std::less<>> windows_;
  int exit_code_ = 0;
  bool loop_running_ = false;
  bool cleaned_up_ = false;
};

}  // namespace orvik::shell::gtk
