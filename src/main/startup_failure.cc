// The one way start-up ends on a fault. The line goes out in one write so that it stays whole
// next to other threads' output.
#include "src/main/startup_failure.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/files.h"

namespace orvik::main {

void end_startup(std::string_view message, std::string_view detail) {
  std::string line(message);
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  line += '\n';
  (void)os::write_all(STDERR_FILENO, line);
  std::abort();
}

}  // namespace orvik::main
