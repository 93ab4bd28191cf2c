// is_own_page. The built-in start address is what is compared against, also when the process
// runs on an address given on its command line: both name the same host.
#include "src/main/own_page.h"

#include "platform/url/url.h"
#include "src/main/start_address.h"

namespace orvik::main {

bool is_own_page(const shell::Window& window, const shell::PageDocument* document) {
  const auto start = url::parse(builtin_start_address());
  if (!document || !document->url || !start) return false;
  return on_panel_host(*document->url, *start) && window.label() == kMainWindowLabel;
}

}  // namespace orvik::main
