// Process start with posix_spawn (stub, being written).
#include "platform/os/process.h"

namespace orvik::os {

std::expected<ProcessOutput, std::string> run(const ProcessSpec&) {
  return std::unexpected(std::string("not implemented"));
}

std::expected<void, std::string> spawn(const ProcessSpec&) {
  return std::unexpected(std::string("not implemented"));
}

}  // namespace orvik::os
