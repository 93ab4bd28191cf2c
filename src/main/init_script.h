// The initialisation script of the panel's windows: the page globals, then the desktop bridge
// script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::main {

// "window." + name + "=" + the value in quoted form + ";" and a line feed.
std::string global_line(std::string_view name, std::string_view value);

// The __QX_PANEL_URL line, the __QX_BOOT_LANG line when a boot language is given (the main
// window's; an empty one is still a line), then the desktop bridge script unchanged.
std::string init_script(std::string_view start_address,
                        std::optional<std::string_view> boot_language);

}  // namespace orvik::main
