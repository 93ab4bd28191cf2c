// The start address: built in, or the first argument when it is an https page of the same
// service host. The argument is kept as the user wrote it, so the page sees the same text.
#include "src/main/start_address.h"

#include "orvik/build_settings.h"

namespace orvik::main {
namespace {

constexpr std::string_view kPanelPathAndQuery = "/app/starlingkeep?standalone=1&sv=1.0.0.17";

}  // namespace

std::string builtin_start_address() {
  std::string address = "https://";
  address += build::kServiceHost;
  address += kPanelPathAndQuery;
  return address;
}

bool on_panel_host(const url::Url& address, const url::Url& start) {
  const auto host = address.host();
  return address.scheme() == "https" && host && host == start.host();
}

std::string choose_start_address(const std::vector<std::string>& argv) {
  std::string builtin = builtin_start_address();
  if (argv.size() < 2) return builtin;
  const std::string& candidate = argv[1];
  const auto given = url::parse(candidate);
  const auto reference = url::parse(builtin);
  if (!given || !reference || !on_panel_host(*given, *reference)) return builtin;
  return candidate;
}

// The built-in start address is what is compared against, also when the process runs on an
// address given on its command line: both name the same host.
bool is_own_page(const shell::Window& window, const shell::PageDocument* document) {
  const auto start = url::parse(builtin_start_address());
  if (!document || !document->url || !start) return false;
  return on_panel_host(*document->url, *start) && window.label() == kMainWindowLabel;
}

}  // namespace orvik::main
