// The permission check of one call: the resolved permission set's entries for the command key
// as sent, matched against the calling window, web view and document.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell/api/acl.h"

namespace orvik::shell::bridge {

// Allowed: the grant. Refused: nothing; the page then gets refusal_text(key). Allocates nothing.
std::optional<acl::Grant> check_call(const acl::ResolvedSet& set, const acl::CallSite& call);
std::string refusal_text(std::string_view key);  // "Command " + key + " not allowed by ACL"

}  // namespace orvik::shell::bridge
