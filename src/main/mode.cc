// Mode selection from the command line.
#include "src/main/mode.h"

#include <algorithm>

namespace orvik::main {

Mode select_mode(const std::vector<std::string>& argv) {
  const auto has = [&](std::string_view flag) {
    return std::ranges::find(argv, flag) != argv.end();
  };
  if (has(kSigninStateFlag)) return Mode::signin_state;
  if (has(kSignoutFlag)) return Mode::signout;
  return Mode::window;
}

}  // namespace orvik::main
