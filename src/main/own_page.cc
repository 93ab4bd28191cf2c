// is_own_page. The built-in start address is what is compared against, also when the process
// runs on an address given on its command line: both name the same host.
#include "src/main/own_page.h"

#include "platform/url/url.h"
#include "src/main/start_address.h"

namespace orvik::desktop {

bool is_own_page(const shell::Window& window) {
  const auto start = url::parse(builtin_start_address());
  const auto view = window.webview();
  if (!view) return false;
  const auto shown_text = view->url();
  if (!shown_text) return false;
  const auto shown = url::parse(*shown_text);
  if (!shown || !start) return false;
  if (shown->scheme() != "https") return false;
  if (shown->host() != start->host()) return false;
  return window.label() == kMainWindowLabel;
}

}  // namespace orvik::desktop
