// The desktop bridge script: the speech bridge and the launcher guard that end every window's
// initialisation script. Stored in the program as text and sent to the page unchanged.
#pragma once

#include <string_view>

namespace orvik::page_scripts {

std::string_view desktop_bridge_script();

}  // namespace orvik::page_scripts
