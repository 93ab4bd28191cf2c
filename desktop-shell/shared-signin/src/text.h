// Number rules the sign-in readers share (stamp files and the record's JSON reader). UTF-8 and
// White_Space rules are platform/text's.
#pragma once

#include <cstdint>
#include <optional>

namespace orvik::shared_signin {

// The signed 64-bit value of a sign and a magnitude, when it lies within that range.
std::optional<std::int64_t> signed_from_magnitude(bool negative, std::uint64_t magnitude);

}  // namespace orvik::shared_signin
