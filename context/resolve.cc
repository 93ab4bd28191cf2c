// Capability resolution. It runs once at start-up; the check of each call then only reads its
// result, so everything costly (pattern building, set expansion) happens here.
#include "context/resolve.h"

#include <set>
#include <vector>

#include "context/app_manifest.h"
#include "context/core_manifests.h"

namespace orvik::context {
namespace {

// Turns a capability into maps from command key to the windows and origins it applies to. The
// expander first follows the identifiers through the manifests and gathers allowed and denied
// command keys; then one list of entries is built from the capability's local flag and remote
// URLs, and every key gets a copy of it. The first unknown identifier or bad URL pattern ends the
// work with an error text and no partial result.
constexpr std::string_view kCorePrefix = "core:";
constexpr std::string_view kPluginPrefix = "plugin:";

// Walks permission and set identifiers. A bare identifier refers to the manifest it appears
// in; "manifest:name" (split at the last ':') to another one.
class Expander {
 public:
  // Keeps a reference to the map, which must outlive the expander.
  explicit Expander(const std::map<std::string, acl::Manifest>& manifests)
      : manifests_(manifests) {}

  bool expand_reference(std::string_view current_manifest, std::string_view identifier) {
    // The last colon is the one to split at because manifest keys contain colons themselves:
    // "core:window:default" means "default" in manifest "core:window".
    auto colon = identifier.rfind(':');
    if (colon == std::string_view::npos) return expand(current_manifest, identifier);
    return expand(identifier.substr(0, colon), identifier.substr(colon + 1));
  }

  std::set<std::string> allowed, denied;  // command keys
  std::string error;

 private:
  bool expand(std::string_view manifest_key, std::string_view name) {
    std::string seen_key = std::string(manifest_key) + '\n' + std::string(name);
    // The pair is recorded before its members are walked, so sets that refer to each other in a
    // circle end here instead of recursing forever.
    if (!seen_.insert(std::move(seen_key)).second) return true;  // reached twice, counted once

    auto manifest = manifests_.find(std::string(manifest_key));
    if (manifest == manifests_.end()) return fail(manifest_key, name);
    const acl::Manifest& m = manifest->second;

    const acl::PermissionSetDef* set = nullptr;
    // A manifest's default set wins over a named set or a permission called "default"; likewise a
    // named set hides a permission of the same name.
    if (name == kDefaultSetId && m.default_set) set = &*m.default_set;
    if (auto named = m.sets.find(std::string(name)); !set && named != m.sets.end())
      set = &named->second;
    if (set) {
      // Members are read relative to the manifest that holds the set, so a bare "allow-" member of
      // a core set stays within that set's manifest.
      for (const std::string& member : set->permissions)
        if (!expand_reference(manifest_key, member)) return false;
      return true;
    }
    auto permission = m.permissions.find(std::string(name));
    if (permission == m.permissions.end()) return fail(manifest_key, name);
    for (const std::string& command : permission->second.commands_allow)
      allowed.insert(command_key(manifest_key, command));
    for (const std::string& command : permission->second.commands_deny)
      denied.insert(command_key(manifest_key, command));
    return true;
  }

  bool fail(std::string_view manifest_key, std::string_view name) {
    error = "unknown permission " + std::string(manifest_key) + ':' + std::string(name);
    return false;
  }

  const std::map<std::string, acl::Manifest>& manifests_;
  std::set<std::string> seen_;
};

void widen(std::optional<std::string>& component, bool slash_too) {
  if (!component || component->empty() || (slash_too && *component == "/")) component = "*";
}

}  // namespace

std::expected<url::UrlPattern, std::string> compile_remote_pattern(std::string_view text) {
  auto init = url::parse_constructor_string(text);
  if (!init) return std::unexpected(init.error());
  widen(init->search, false);
  widen(init->hash, false);
  widen(init->pathname, true);
  return url::UrlPattern::compile(*init);
}

// Application commands keep their bare name; for others "core:window" and "close" give
// "plugin:window|close".
std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == kAppManifestKey) return std::string(command);
  std::string_view set = manifest_key;
  if (set.starts_with(kCorePrefix)) set.remove_prefix(kCorePrefix.size());
  std::string key(kPluginPrefix);
  key += set;
  key += '|';
  key += command;
  return key;
}

std::expected<acl::ResolvedSet, std::string> resolve_capability(
    const Capability& capability, const std::map<std::string, acl::Manifest>& manifests) {
  Expander expander(manifests);
  for (const std::string& identifier : capability.permissions)
    if (!expander.expand_reference(kAppManifestKey, identifier))
      return std::unexpected(expander.error);

  // The entries are the same for every key: build their patterns once, then copy.
  std::vector<acl::LabelPattern> windows(capability.windows.begin(), capability.windows.end());
  std::vector<acl::LabelPattern> webviews(capability.webviews.begin(), capability.webviews.end());
  auto entry = [&] {
    acl::ResolvedEntry e;
    e.windows = windows;
    e.webviews = webviews;
    return e;
  };
  // One entry for the local origin and one per remote URL: main_capability, local with three URLs,
  // gives four for each key.
  std::vector<acl::ResolvedEntry> entries;
  if (capability.local) {
    entries.push_back(entry());
    entries.back().local = true;
  }
  for (const std::string& text : capability.remote_urls) {
    auto pattern = compile_remote_pattern(text);
    if (!pattern) return std::unexpected("remote URL " + text + ": " + pattern.error());
    entries.push_back(entry());
    entries.back().remote = std::move(*pattern);
    entries.back().remote_text = text;
  }

  acl::ResolvedSet resolved;
  // A key both allowed and denied lands in both maps; nothing here settles which one wins.
  for (const std::string& key : expander.allowed) resolved.allowed.emplace(key, entries);
  for (const std::string& key : expander.denied) resolved.denied.emplace(key, entries);
  return resolved;
}

}  // namespace orvik::context
