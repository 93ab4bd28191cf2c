// The permission manifest of the shell's own page commands, kept under "__app-acl__": for each
// command one permission that allows it and one that denies it.
#pragma once

#include <span>
#include <string_view>

#include "platform/shell/api/acl.h"

namespace orvik::context {

namespace acl = shell::acl;

inline constexpr std::string_view kAppManifestKey = "__app-acl__";

// The twenty command names the shell offers to pages, in ascending byte order. Three of them
// ("kavu_" ones) are granted although no handler bears their names.
std::span<const std::string_view> app_commands();

// Forty permissions, no default set, no sets, no global scope schema.
acl::Manifest make_app_manifest();

}  // namespace orvik::context
