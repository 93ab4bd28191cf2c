// The wall clock that sign-out stamps and shared records are written in: signed milliseconds
// since 1970-01-01 00:00:00 UTC, the unit every shell of the ecosystem compares.
#pragma once

#include <cstdint>

namespace orvik::shared_signin {

// Milliseconds of a point in time given as whole seconds and nanoseconds since the epoch
// (nanoseconds in [0, 1e9)). Partial milliseconds are cut, never carried up; any point before
// the epoch gives 0, so a clock set before 1970 can never produce a negative stamp.
std::int64_t epoch_ms(std::int64_t seconds, std::int64_t nanoseconds);

// The system's wall clock in milliseconds since the epoch (0 before 1970).
std::int64_t now_ms();

}  // namespace orvik::shared_signin
