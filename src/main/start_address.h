// The panel address this process works on: the built-in one, or a first argument that names a
// page of the same service over https. Chosen once by main before any other thread exists and
// kept in the program's state (desktop_state.h), never changed afterwards. Its host makes the
// panel's pages, and the own-page check that the gate, ready and sign-in commands demand: a call
// comes from the application's own page when it was sent from the main window by a document on
// an https page of that host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/api/page_document.h"
#include "platform/shell/api/window.h"
#include "platform/url/url.h"

namespace orvik::main {

// "https://" + the service host + the panel's path and query.
std::string builtin_start_address();

// True when `address` is an https address on the host of `start`, a parsed start address: the
// pages the shell treats as the panel's own. Each caller parses the start address itself, since
// each answers a start address that does not parse in its own way.
bool on_panel_host(const url::Url& address, const url::Url& start);

// The first argument proper (argv[1]) when it parses as an https address whose host equals the
// built-in address's host, exactly as written; otherwise the built-in address.
std::string choose_start_address(const std::vector<std::string>& argv);

inline constexpr std::string_view kMainWindowLabel = "main";

// `document` is the document that sent the call (as the bridge judged it), never whatever the
// window shows by the time the command runs: a page that navigates away cannot hand its calls
// to the next one, nor the next one its calls to this. Works on any thread. Never fails: every
// failure inside, a missing document included, gives false.
bool is_own_page(const shell::Window& window, const shell::PageDocument* document);

}  // namespace orvik::main
