// One line, written with a single call so that it is not interleaved with other threads' lines.
#include "context/internal_fault.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvik::context {

void internal_fault(std::string_view what, std::string_view detail) {
  std::string line = "internal fault: ";
  line += what;
  if (!detail.empty()) {
    line += ": ";
    line += detail;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orvik::context
