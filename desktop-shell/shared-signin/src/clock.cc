// Wall-clock milliseconds for stamps and records.
#include "desktop-shell/shared-signin/src/clock.h"

#include <ctime>
#include <limits>

namespace orvik::shared_signin {

std::int64_t epoch_ms(std::int64_t seconds, std::int64_t nanoseconds) {
  if (seconds < 0 || nanoseconds < 0) return 0;
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
  if (seconds > kMaxSeconds) return std::numeric_limits<std::int64_t>::max();
  return seconds * 1000 + nanoseconds / 1'000'000;
}

std::int64_t now_ms() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
  return epoch_ms(static_cast<std::int64_t>(now.tv_sec), static_cast<std::int64_t>(now.tv_nsec));
}

}  // namespace orvik::shared_signin
