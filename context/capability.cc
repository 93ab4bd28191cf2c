// The shell's capability, with its origins taken from the build settings.
#include "context/capability.h"

#include <string_view>

#include "context/app_manifest.h"
#include "context/core_manifests.h"
#include "context/permission_builder.h"
#include "orvik/build_settings.h"

namespace orvik::context {

// Builds a capability whose permission identifiers are all references for resolve_capability to
// look up, so each must exist in the manifests passed there.
Capability main_capability() {
  Capability c;
  c.windows = {"main", "orvik-battle-*", "private-*"};
  c.local = true;
  c.remote_urls = {
      "https://" + std::string(build::kServiceHost),
      "https://" + std::string(build::kSecondServiceHost),
      "https://*." + std::string(build::kDomain),
  };
  // Gives "core:default", which the resolver splits into manifest "core" and name "default".
  c.permissions.push_back(std::string(kCoreManifestKey) + ':' + std::string(kDefaultSetId));
  // Taking the names from the table the manifest is built from keeps every grant resolvable.
  for (std::string_view command : app_commands())
    c.permissions.push_back(permission_identifier(kAllowPrefix, command));
  return c;
}

}  // namespace orvik::context
