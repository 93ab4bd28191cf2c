// The panel address this process works on: the built-in one, or a first argument that names a
// page of the same service over https. Fixed once by main before any other thread exists and
// read, never changed, by everything after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/url/url.h"

namespace orvik::desktop {

// "https://" + the service host + the panel's path and query.
std::string builtin_start_address();

// True when `address` is an https address on the host of `start`, a parsed start address: the
// pages the shell treats as the panel's own. Each caller parses the start address itself, since
// each answers a start address that does not parse in its own way.
bool on_panel_host(const url::Url& address, const url::Url& start);

// The first argument proper (argv[1]) when it parses as an https address whose host equals the
// built-in address's host, exactly as written; otherwise the built-in address.
std::string choose_start_address(const std::vector<std::string>& argv);

// Called once by main, before any other thread starts.
void set_start_address(std::string address);
// The address set by main (the built-in one when main never set it), for the process's life.
const std::string& start_address();

}  // namespace orvik::desktop
