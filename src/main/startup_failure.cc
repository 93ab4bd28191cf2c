// The one way start-up ends on a fault. The line goes out in one write so that it stays whole
// next to other threads' output.
#include "src/main/startup_failure.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace orvik::main {

void end_startup(std::string_view message, std::string_view detail) {
  std::string line(message);
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  line += '\n';
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::abort();
}

}  // namespace orvik::main
