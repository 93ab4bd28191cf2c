// The application: windows by label, events to pages, exit through the loop, clean-up.
#include "platform/shell/gtk/shell_app.h"

#include <gtk/gtk.h>

#include <unistd.h>
#include <cstdio>

#include "platform/shell/bridge/ipc_message.h"
#include "platform/shell/gtk/gtk_window.h"
#include "platform/shell/gtk/platform_services.h"
#include "platform/shell/gtk/web_context.h"

namespace orvik::shell::gtk {

namespace {

// Keeps the windows in a map by label and ties their life to the GTK loop. prepare must come
// before the loop, since it builds the web context, the services and the command bridge. Window
// creation runs on the main thread and its caller waits; events and exit requests are posted there
// and their callers go on. Shutting down first closes the main-thread queue, then destroys the
// windows and finishes the services.
constexpr std::string_view kLabelTakenText = "a window with the label `";
constexpr std::string_view kLabelTakenTail = "` already exists";

std::string current_dir() {
  g_autofree gchar* cwd = g_get_current_dir();
  return std::string(cwd);
}

void set_default_icon(const Icon& icon) {
  // The pixbuf reads height rows of width * 4 bytes, so a shorter buffer would be read past its
  // end. A 32 x 32 icon must have exactly 4096 bytes, in rows of 128.
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t(icon.width) * icon.height * 4) {
    return;
  }
  // g_bytes_new copies the pixels, so the pixbuf does not depend on the icon staying alive.
  g_autoptr(GBytes) bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  g_autoptr(GdkPixbuf) pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  gtk_window_set_default_icon(pixbuf);
}

}  // namespace

ShellApp::ShellApp(AppContext context, CommandHandler handler)
    : context_(std::move(context)),
      handler_(std::move(handler)),
      ipc_key_(bridge::generate_ipc_key()) {}

// After run_loop this is a second shutdown; cleaned_up_ keeps the windows from being destroyed
// again.
ShellApp::~ShellApp() { shut_down(); }

void ShellApp::prepare() {
  web_context_ = create_web_context(context_.config, context_.assets.get());
  set_default_icon(context_.default_window_icon);

  services_ = std::make_shared<core::CoreServices>();
  // The services borrow these members and the emit_to closure captures this, so they must not be
  // used once the application object is gone.
  services_->events = &events_;
  services_->resources = &resources_;
  services_->base_dirs = desktop_base_dirs(context_.config.identifier);
  services_->cwd = current_dir();
  services_->decode_image = decode_image;
  services_->emit_to = [this](std::string_view label, std::string_view event,
                              const nlohmann::json& payload) { emit_to(label, event, payload); };
  CommandSets sets;
  core::register_core_command_sets(sets, services_);
  bridge_ = std::make_unique<bridge::CommandBridge>(*this, handler_, std::move(sets));
}

std::expected<std::shared_ptr<Window>, std::string> ShellApp::create_window(
    const WindowSettings& settings) {
  // Stays the answer when run refuses the work because the loop has ended.
  std::expected<std::shared_ptr<Window>, std::string> out =
      std::unexpected(std::string(kLoopEndedText));
  main_.run([&] {
    {
      // Held for the lookup only, so other threads can still find windows while GTK builds this
      // one.
      std::lock_guard lock(windows_mutex_);
      if (windows_.contains(settings.label)) {
        out = std::unexpected(std::string(kLabelTakenText) + settings.label +
                              std::string(kLabelTakenTail));
        return;
      }
    }
    auto window = GtkShellWindow::create(*this, settings);
    std::lock_guard lock(windows_mutex_);
    // Until this point get_window does not find the new window, and a script delivered to its
    // label is skipped.
    windows_.emplace(settings.label, window);
    out = std::shared_ptr<Window>(window);
  });
  return out;
}

std::shared_ptr<Window> ShellApp::get_window(std::string_view label) const {
  std::lock_guard lock(windows_mutex_);
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

// A copy of the map's values, so a caller can destroy windows while going through them, although
// window_destroyed erases from the map.
std::vector<std::shared_ptr<Window>> ShellApp::windows() const {
  std::lock_guard lock(windows_mutex_);
  std::vector<std::shared_ptr<Window>> out;
  out.reserve(windows_.size());
  for (const auto& [label, window] : windows_) out.push_back(window);
  return out;
}

void ShellApp::deliver(const std::vector<std::string>& labels, std::string script) {
  if (labels.empty()) return;
  // Labels are looked up when the work runs, not when it is posted: if "b" of "a" and "b" closes
  // in between, only "a" gets the script. Once the loop has ended the event is dropped.
  main_.post([this, labels, script = std::move(script)] {
    for (const std::string& label : labels) {
      if (auto window = get_window(label)) {
        if (auto view = window->webview()) (void)view->eval(script);
      }
    }
  });
}

void ShellApp::emit(std::string_view event, const nlohmann::json& payload) {
  deliver(events_.listeners_of(event), bridge::event_delivery_script(event, payload));
}

// Dumps the text here to keep the order of the keys; invalid UTF-8 is replaced, where the default
// handler would throw.
void ShellApp::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  deliver(
      events_.listeners_of(event),
      bridge::event_delivery_script_text(
          event, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
}

void ShellApp::emit_to(std::string_view label, std::string_view event,
                       const nlohmann::json& payload) {
  deliver(events_.listeners_of(event, label), bridge::event_delivery_script(event, payload));
}

void ShellApp::window_destroyed(const std::string& label) {
  bool last = false;
  {
    std::lock_guard lock(windows_mutex_);
    windows_.erase(label);
    // With two windows open, the first to go leaves one and the loop runs on; the second empties
    // the map and ends it.
    last = windows_.empty();
  }
  // The application ends with its last window.
  if (last && loop_running_) {
    exit_code_ = 0;
    gtk_main_quit();
  }
}

void ShellApp::exit(int code) {
  // Posted even from the main thread, so the caller returns before the loop is told to quit.
  main_.post([this, code] {
    exit_code_ = code;
    if (loop_running_) gtk_main_quit();
  });
}

int ShellApp::run_loop() {
  loop_running_ = true;
  gtk_main();
  // Cleared before the windows are destroyed: otherwise the last one would call gtk_main_quit with
  // no loop running and turn a code of 3 from exit into 0.
  loop_running_ = false;
  shut_down();
  return exit_code_;
}

void ShellApp::shut_down() {
  // Comes first because nothing drains the queue any more: a worker waiting in create_window is
  // released with the loop-ended error instead of blocking the shutdown.
  main_.end();
  stop_services();
  // The windows go before the wait for blocking work in flight, which may take as long as its
  // own time-outs: a closed application does not linger on the screen meanwhile.
  cleanup_before_exit();
  finish_services();
}

void ShellApp::cleanup_before_exit() {
  if (main_.is_main() && !cleaned_up_) {
    cleaned_up_ = true;
    // Destroying the web views lets WebKit's processes write out their storage; a few
    // iterations let those requests leave before the process ends.
    for (const auto& window : windows()) {
      std::static_pointer_cast<GtkShellWindow>(window)->destroy();
    }
    // Never blocks, and stops after 100 rounds, so a source that is always ready cannot hold up
    // the exit.
    for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
    web_context_.reset();
  }
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace orvik::shell::gtk
