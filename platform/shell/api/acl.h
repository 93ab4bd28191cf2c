// The permission set the shell tests every page command against: manifests of permissions,
// the resolved command table, and the check of one call. Pure data and logic, no toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/url/url.h"
#include "platform/url/url_pattern.h"

namespace orvik::shell::acl {

struct Permission {
  std::optional<std::uint64_t> version;
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<std::string>> platforms;  // none: every platform
};

struct PermissionSetDef {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> permissions;
};

struct Manifest {
  std::optional<PermissionSetDef> default_set;
  std::map<std::string, Permission> permissions;  // ordered by identifier, byte by byte
  std::map<std::string, PermissionSetDef> sets;
  std::optional<nlohmann::json> global_scope_schema;
};

// A wildcard pattern over a whole label: '*' is any run of characters (also empty), every other
// character stands for itself; case-sensitive.
class LabelPattern {
 public:
  explicit LabelPattern(std::string pattern);
  bool matches(std::string_view label) const;
  const std::string& text() const { return pattern_; }

 private:
  std::string pattern_;
};

struct ResolvedEntry {
  bool local = false;  // the local origin, or a remote URL pattern
  std::optional<url::UrlPattern> remote;
  std::string remote_text;  // the text the remote pattern was built from
  std::vector<LabelPattern> windows;
  std::vector<LabelPattern> webviews;
  std::optional<std::uint64_t> scope_id;
};

using CommandTable = std::map<std::string, std::vector<ResolvedEntry>, std::less<>>;

struct ResolvedSet {
  CommandTable allowed;
  CommandTable denied;
};

struct PermissionSet {
  std::map<std::string, Manifest> manifests;  // "__app-acl__", "core", "core:app", ...
  ResolvedSet resolved;
};

// One call as the bridge sees it.
struct CallSite {
  std::string_view key;  // exactly as the page sent it
  std::string_view window_label;
  std::string_view webview_label;
  bool local = false;             // the page is the local front end on the shell's asset scheme
  const url::Url* url = nullptr;  // the page's address, for a remote page
};

// The entries that allowed a call: bit i of `applied` is entry i of `*entries`.
struct Grant {
  const std::vector<ResolvedEntry>* entries = nullptr;
  std::uint32_t applied = 0;
};

}  // namespace orvik::shell::acl
