// Resolution of a capability against the permission manifests into the table the shell checks
// every call against: command key -> the entries (origin, label patterns) that may call it.
#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "context/capability.h"
#include "platform/shell/api/acl.h"
#include "platform/url/url_pattern.h"

namespace orvik::context {

namespace acl = shell::acl;

// A remote origin's pattern: the constructor string, then an absent or empty search or hash
// and an absent, empty or "/" pathname widened to "*", so that the pattern covers every page
// under its origin.
std::expected<url::UrlPattern, std::string> compile_remote_pattern(std::string_view text);

// The command key of `command` in the manifest under `manifest_key`: the bare name in the
// application's manifest, "plugin:" + set + "|" + command for "core:" + set.
std::string command_key(std::string_view manifest_key, std::string_view command);

// Expands the capability's permissions (sets into their members, across manifests), and gives
// every command reached one entry per origin: the local one first, then each remote URL. Fails
// on an identifier that names nothing or on a pattern that does not build.
std::expected<acl::ResolvedSet, std::string> resolve_capability(
    const Capability& capability, const std::map<std::string, acl::Manifest>& manifests);

}  // namespace orvik::context
