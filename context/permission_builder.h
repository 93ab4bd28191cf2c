// Making the allow- and deny- permissions of a command, the same way for the shell's own
// manifest and for the core command sets.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell/api/acl.h"

namespace orvik::context {

namespace acl = shell::acl;

inline constexpr std::string_view kAllowPrefix = "allow-";
inline constexpr std::string_view kDenyPrefix = "deny-";

// prefix + the command with every '_' written '-': ("allow-", "orvik_window_ctl") gives
// "allow-orvik-window-ctl".
std::string permission_identifier(std::string_view prefix, std::string_view command);

// The permission that allows `command` alone, and the one that denies it alone; every optional
// field absent.
acl::Permission allow_permission(std::string_view command);
acl::Permission deny_permission(std::string_view command);

// Inserts both permissions of `command` into the manifest's map.
void add_command_permissions(acl::Manifest& manifest, std::string_view command);

}  // namespace orvik::context
