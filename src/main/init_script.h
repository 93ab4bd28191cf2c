// The main window's initialisation script: the page globals, then the desktop bridge script.
#pragma once

#include <string>
#include <string_view>

namespace orvik::main {

// "window." + name + "=" + the value in quoted form + ";" and a line feed.
std::string global_line(std::string_view name, std::string_view value);

// The __QX_PANEL_URL and __QX_BOOT_LANG lines, then the desktop bridge script unchanged.
std::string main_init_script(std::string_view start_address, std::string_view boot_language);

}  // namespace orvik::main
