// The application context record that the shell is handed when the application is built:
// configuration, the local front end's asset store, the default window icon, the scripts to
// inject and the permission set. Built once, before any window exists, never changed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell/api/acl.h"

namespace orvik::shell {

// The front end's files, embedded in the program.
class AssetStore {
 public:
  virtual ~AssetStore() = default;
  virtual void setup() = 0;
  // The decompressed bytes of the entry with exactly this key ("/index.html"), or nothing.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // Every (key, stored bytes) pair.
  virtual std::vector<std::pair<std::string, std::span<const std::uint8_t>>> entries() const = 0;
  // Content-security hashes attached to a page.
  virtual std::vector<std::string> csp_hashes(std::string_view key) const = 0;
};

struct Icon {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, 8 bits a channel
};

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release, build_metadata;
  std::string to_string() const;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct AppConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::optional<std::string> publisher;
  std::vector<std::string> windows;  // declared windows: none
  bool global_command_interface = true;
  std::optional<std::string> csp;      // none
  std::optional<std::string> dev_csp;  // none
  bool freeze_prototype = false;
  std::string front_end_dist;
  std::vector<std::string> bundle_icons;
};

// Scripts the shell injects into every page, before the window's own initialisation script.
enum class InjectedScript { global_command_interface };

struct AppContext {
  AppConfig config;
  std::unique_ptr<AssetStore> assets;
  Icon default_window_icon;
  PackageInfo package;
  acl::PermissionSet permissions;
  std::vector<InjectedScript> scripts_to_inject;
};

}  // namespace orvik::shell
