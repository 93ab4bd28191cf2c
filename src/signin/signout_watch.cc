// The sign-out watch. The load of the baseline and its exchange are two steps, so two checks at
// the same moment may both act on one new stamp; both then leave the same state (no browsing
// data, the start page shown), which is why no lock is taken around them.
#include "src/signin/signout_watch.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "platform/url/url.h"
#include "src/signin/signin_log.h"

namespace orvik::desktop {

std::atomic<std::int64_t> signout_baseline{0};

bool on_signed_out_elsewhere(shell::Window& window, std::string_view start_address) {
  const std::int64_t stamp = signin::read_signed_out_at(signin::signin_dir());
  const std::int64_t base = signout_baseline.load();
  const std::shared_ptr<shell::WebView> view = window.webview();
  if (stamp > base) {
    signout_baseline.exchange(stamp);
    signin_log(kSignedOutElsewhereLine);
    if (view) (void)view->clear_all_browsing_data();
    if (const auto address = url::parse(start_address))
      return view && view->navigate(address->href()).has_value();
  }
  // Only proves that the window, its web view and the event loop are still there.
  return view && view->url().has_value();
}

void signin_watcher(std::weak_ptr<shell::Window> window, std::string start_address,
                    std::chrono::milliseconds interval) {
  for (;;) {
    std::this_thread::sleep_for(interval);
    const std::shared_ptr<shell::Window> held = window.lock();
    if (!held || !on_signed_out_elsewhere(*held, start_address)) return;
  }
}

void focus_signin_recheck(shell::Window& window, const shell::WindowEvent& event,
                          std::string_view start_address) {
  if (event.kind != shell::WindowEventKind::focused) return;
  (void)on_signed_out_elsewhere(window, start_address);
}

void install_signout_watch(const std::shared_ptr<shell::Window>& window,
                           const std::string& start_address) {
  // The handler gets the window with each event, so it holds no handle of its own: a window
  // holding a handler that holds the window would never be released.
  (void)window->on_event([address = start_address](shell::Window& w, const shell::WindowEvent& e) {
    focus_signin_recheck(w, e, address);
  });
  try {
    std::thread(signin_watcher, std::weak_ptr<shell::Window>(window), start_address,
                kSignoutWatchInterval)
        .detach();
  } catch (const std::system_error& error) {
    // A needed thread that cannot start is an internal fault: one report, then the end.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kWatcherThreadFailure.size()),
                 kWatcherThreadFailure.data(), error.what());
    std::abort();
  }
}

}  // namespace orvik::desktop
