// Semantic Versioning 2.0.0 numbers (https://semver.org/spec/v2.0.0.html), read from text.
#pragma once

#include <optional>
#include <string_view>

#include "platform/shell/api/context.h"

namespace orvik::context {

// MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD], by the standard's grammar: numbers without leading
// zeros that fit 64 bits, dot-separated non-empty identifiers of [0-9A-Za-z-], numeric
// pre-release identifiers without leading zeros. Nothing else is accepted.
std::optional<shell::SemVer> parse_semver(std::string_view text);

}  // namespace orvik::context
