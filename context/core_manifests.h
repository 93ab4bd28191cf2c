// The permission manifests of the web-view shell's core command sets ("core:app" ...
// "core:window") and the umbrella manifest "core", whose default set names each set's default.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/shell/api/acl.h"

namespace orvik::context {

namespace acl = shell::acl;

inline constexpr std::string_view kCoreManifestKey = "core";
inline constexpr std::string_view kDefaultSetId = "default";

// "core:" + set name.
std::string core_manifest_key(std::string_view set_name);

// Inserts the ten core manifests, complete with their default sets and all permissions.
void add_core_manifests(std::map<std::string, acl::Manifest>& manifests);

}  // namespace orvik::context
