// Building the windows' initialisation script. The values go in quoted form, exactly the
// text received: the page must see the start address as the user wrote it.
#include "src/main/init_script.h"

#include "page-scripts/desktop_bridge.h"
#include "src/main/script_quote.h"

namespace orvik::main {

std::string global_line(std::string_view name, std::string_view value) {
  std::string line = "window.";
  line += name;
  line += '=';
  line += quote_for_script(value);
  line += ";\n";
  return line;
}

std::string init_script(std::string_view start_address,
                        std::optional<std::string_view> boot_language) {
  std::string script = global_line("__QX_PANEL_URL", start_address);
  if (boot_language) script += global_line("__QX_BOOT_LANG", *boot_language);
  script += page_scripts::desktop_bridge_script();
  return script;
}

}  // namespace orvik::main
