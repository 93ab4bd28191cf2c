// The sign-out watch. The load of the baseline and its exchange are two steps, so two checks at
// the same moment may both act on one new stamp; both then leave the same state (no browsing
// data, the start page shown), which is why no lock is taken around them.
#include "src/signin/signout_watch.h"

#include <cstdio>
#include <cstdlib>

#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "platform/runtime/runtime.h"
#include "platform/url/url.h"
#include "src/signin/signin_log.h"

namespace orvik::signin {

bool on_signed_out_elsewhere(shell::Window& window, std::string_view start_address,
                             SignoutBaseline& baseline) {
  const std::int64_t stamp = shared_signin::read_signed_out_at(shared_signin::signin_dir());
  const std::int64_t base = baseline.load();
  const std::shared_ptr<shell::WebView> view = window.webview();
  if (stamp > base) {
    baseline.exchange(stamp);
    signin_log(kSignedOutElsewhereLine);
    if (view) (void)view->clear_all_browsing_data();
    if (const auto address = url::parse(start_address))
      return view && view->navigate(address->href()).has_value();
  }
  // Only proves that the window, its web view and the event loop are still there.
  return view && view->url().has_value();
}

void signin_watcher(std::weak_ptr<shell::Window> window, std::string start_address,
                    SignoutBaseline& baseline, std::stop_token stop,
                    std::chrono::milliseconds interval) {
  while (runtime::sleep_unless_stopped(stop, interval)) {
    const std::shared_ptr<shell::Window> held = window.lock();
    if (!held || !on_signed_out_elsewhere(*held, start_address, baseline)) return;
  }
}

void focus_signin_recheck(shell::Window& window, const shell::WindowEvent& event,
                          std::string_view start_address, SignoutBaseline& baseline) {
  if (event.kind != shell::WindowEventKind::focused) return;
  (void)on_signed_out_elsewhere(window, start_address, baseline);
}

void install_signout_watch(shell::App& app, const std::shared_ptr<shell::Window>& window,
                           const std::string& start_address, SignoutBaseline& baseline) {
  // The handler gets the window with each event, so it holds no handle of its own: a window
  // holding a handler that holds the window would never be released.
  (void)window->on_event(
      [address = start_address, &baseline](shell::Window& w, const shell::WindowEvent& e) {
        focus_signin_recheck(w, e, address, baseline);
      });
  auto started = app.runtime().start_thread(
      [view = std::weak_ptr<shell::Window>(window), address = start_address,
       &baseline](std::stop_token stop) { signin_watcher(view, address, baseline, stop); });
  if (!started) {
    // A needed thread that cannot start is an internal fault: one report, then the end.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kWatcherThreadFailure.size()),
                 kWatcherThreadFailure.data(), started.error().c_str());
    std::abort();
  }
}

}  // namespace orvik::signin
