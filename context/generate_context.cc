// Assembly of the application context from the fixed values below and the permission data of
// the other files in this folder. Nothing here can fail at run time with the built-in values;
// a value that stops parsing after an edit is a broken program and ends it at once.
#include "context/generate_context.h"

#include <array>
#include <string>

#include "context/app_manifest.h"
#include "context/capability.h"
#include "context/core_manifests.h"
#include "context/internal_fault.h"
#include "context/resolve.h"
#include "context/semver.h"
#include "context/window_icon.h"

#ifndef ORVIK_DESKTOP_ICONS_DIR
#error "ORVIK_DESKTOP_ICONS_DIR must name the desktop-icons folder"
#endif

namespace orvik::context {
namespace {

// Relative to the configuration's folder; only the build reads it. The embedded result is the
// asset store.
constexpr std::string_view kFrontEndDist = "../dist-stub";
constexpr std::string_view kIconsDir = ORVIK_DESKTOP_ICONS_DIR;
constexpr std::array<std::string_view, 5> kBundleIcons = {"32x32.png", "128x128.png",
                                                          "128x128@2x.png", "icon.png", "icon.ico"};

constexpr std::string_view kAuthors = "Orvik";
constexpr std::string_view kDescription = "Orvik desktop standalone \u2014 starlingkeep";
constexpr std::string_view kShortName = "orvik_starlingkeep";

constexpr std::string_view kBadVersion = "built-in version does not parse";
constexpr std::string_view kBadPermissions = "built-in permission set does not resolve";

shell::AppConfig make_config() {
  shell::AppConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersion);
  config.identifier = std::string(kIdentifier);
  config.publisher = std::nullopt;
  config.global_command_interface = true;
  config.freeze_prototype = false;
  config.front_end_dist = std::string(kFrontEndDist);
  for (std::string_view name : kBundleIcons)
    config.bundle_icons.push_back(std::string(kIconsDir) + '/' + std::string(name));
  return config;
}

shell::PackageInfo make_package() {
  auto version = parse_semver(kVersion);
  if (!version) internal_fault(kBadVersion, kVersion);
  return shell::PackageInfo{std::string(kProductName), std::move(*version), std::string(kAuthors),
                            std::string(kDescription), std::string(kShortName)};
}

acl::PermissionSet make_permissions() {
  acl::PermissionSet set;
  set.manifests.emplace(std::string(kAppManifestKey), make_app_manifest());
  add_core_manifests(set.manifests);
  auto resolved = resolve_capability(main_capability(), set.manifests);
  if (!resolved) internal_fault(kBadPermissions, resolved.error());
  set.resolved = std::move(*resolved);
  return set;
}

}  // namespace

shell::AppContext generate_context(std::unique_ptr<shell::AssetStore> assets) {
  shell::AppContext context;
  context.config = make_config();
  context.assets = std::move(assets);
  context.package = make_package();
  context.permissions = make_permissions();
  context.default_window_icon = default_window_icon();
  context.scripts_to_inject = {shell::InjectedScript::global_command_interface};
  return context;
}

}  // namespace orvik::context
