// The panel address this process works on: the built-in one, or a first argument that names a
// page of the same service over https. Chosen once by main before any other thread exists and
// kept in the program's state (desktop_state.h), never changed afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace orvik::main
