// Permission data of the core command sets, built from the shell's lists of their commands.
// Each set's default list is what the capability grants; the other commands have permissions
// too, but nothing reaches them.
#include "context/core_manifests.h"

#include "context/permission_builder.h"
#include "platform/shell/core/command_names.h"

namespace orvik::context {
namespace {

acl::Manifest make_set_manifest(const shell::core::SetNames& set) {
  acl::Manifest manifest;
  acl::PermissionSetDef defaults{std::string(kDefaultSetId), std::string(), {}};
  for (std::string_view command : set.defaults) {
    defaults.permissions.push_back(permission_identifier(kAllowPrefix, command));
    add_command_permissions(manifest, command);
  }
  for (std::string_view command : set.others) add_command_permissions(manifest, command);
  manifest.default_set = std::move(defaults);
  return manifest;
}

acl::Manifest make_core_manifest() {
  acl::PermissionSetDef defaults{std::string(kDefaultSetId), std::string(), {}};
  for (std::string_view name : shell::core::kDefaultOrder)
    defaults.permissions.push_back(core_manifest_key(name) + ':' + std::string(kDefaultSetId));
  acl::Manifest manifest;
  manifest.default_set = std::move(defaults);
  return manifest;
}

}  // namespace

std::string core_manifest_key(std::string_view set_name) {
  return std::string(kCoreManifestKey) + ':' + std::string(set_name);
}

void add_core_manifests(std::map<std::string, acl::Manifest>& manifests) {
  manifests.emplace(std::string(kCoreManifestKey), make_core_manifest());
  for (const shell::core::SetNames& set : shell::core::kSetNames)
    manifests.emplace(core_manifest_key(set.name), make_set_manifest(set));
}

}  // namespace orvik::context
