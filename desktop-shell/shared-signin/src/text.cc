// Signed values from a sign and a magnitude.
#include "desktop-shell/shared-signin/src/text.h"

#include <limits>

namespace orvik::shared_signin {

std::optional<std::int64_t> signed_from_magnitude(bool negative, std::uint64_t magnitude) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax + 1) return std::nullopt;
  if (magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

}  // namespace orvik::shared_signin
