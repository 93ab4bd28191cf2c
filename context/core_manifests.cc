// Permission data of the core command sets. Each set's default list is what the capability
// grants; the other commands have permissions too, but nothing reaches them, so pages cannot
// change windows or web views through the core sets.
#include "context/core_manifests.h"

#include <array>

#include "context/permission_builder.h"

namespace orvik::context {
namespace {

using Names = std::string_view;

constexpr std::array<Names, 8> kAppDefaults = {
    "version", "name", "shell_version", "identifier", "bundle_type", "register_listener",
    "remove_listener", "supports_multiple_windows"};
constexpr std::array<Names, 7> kAppOthers = {
    "app_hide", "app_show", "default_window_icon", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};

constexpr std::array<Names, 4> kEventDefaults = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::array<Names, 5> kImageDefaults = {"new", "from_bytes", "from_path", "rgba", "size"};

constexpr std::array<Names, 22> kMenuDefaults = {
    "new", "append", "prepend", "insert", "remove", "remove_at", "items", "get", "popup",
    "create_default", "set_as_app_menu", "set_as_window_menu", "text", "set_text", "is_enabled",
    "set_enabled", "set_accelerator", "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp", "is_checked", "set_checked", "set_icon"};

constexpr std::array<Names, 8> kPathDefaults = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
    "is_absolute"};

constexpr std::array<Names, 1> kResourcesDefaults = {"close"};

constexpr std::array<Names, 12> kTrayDefaults = {
    "new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
    "set_visible", "set_temp_dir_path", "set_icon_as_template", "set_icon_with_as_template",
    "set_show_menu_on_left_click"};

constexpr std::array<Names, 4> kWebviewDefaults = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};
constexpr std::array<Names, 14> kWebviewOthers = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "print", "reparent",
    "set_webview_auto_resize", "set_webview_background_color", "set_webview_focus",
    "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
    "webview_hide", "webview_show"};

constexpr std::array<Names, 28> kWindowDefaults = {
    "get_all_windows", "scale_factor", "inner_position", "outer_position", "inner_size",
    "outer_size", "is_fullscreen", "is_minimized", "is_maximized", "is_focused", "is_decorated",
    "is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_visible", "is_enabled",
    "title", "current_monitor", "primary_monitor", "monitor_from_point", "available_monitors",
    "cursor_position", "theme", "is_always_on_top", "activity_name", "scene_identifier",
    "internal_toggle_maximize"};
constexpr std::array<Names, 50> kWindowOthers = {
    "center", "close", "create", "destroy", "hide", "maximize", "minimize",
    "request_user_attention", "set_always_on_bottom", "set_always_on_top",
    "set_background_color", "set_badge_count", "set_badge_label", "set_closable",
    "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
    "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus",
    "set_focusable", "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size",
    "set_maximizable", "set_min_size", "set_minimizable", "set_overlay_icon", "set_position",
    "set_progress_bar", "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size",
    "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
    "toggle_maximize", "unmaximize", "unminimize"};

constexpr std::array<CoreCommandSet, 9> kCoreSets = {{
    {"app", kAppDefaults, kAppOthers},
    {"event", kEventDefaults, {}},
    {"image", kImageDefaults, {}},
    {"menu", kMenuDefaults, {}},
    {"path", kPathDefaults, {}},
    {"resources", kResourcesDefaults, {}},
    {"tray", kTrayDefaults, {}},
    {"webview", kWebviewDefaults, kWebviewOthers},
    {"window", kWindowDefaults, kWindowOthers},
}};

// The order in which "core" names the sets' defaults: the order the shell registers them.
constexpr std::array<Names, 9> kCoreDefaultOrder = {
    "path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"};

acl::Manifest make_set_manifest(const CoreCommandSet& set) {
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
  for (std::string_view name : kCoreDefaultOrder)
    defaults.permissions.push_back(core_manifest_key(name) + ':' + std::string(kDefaultSetId));
  acl::Manifest manifest;
  manifest.default_set = std::move(defaults);
  return manifest;
}

}  // namespace

std::span<const CoreCommandSet> core_command_sets() { return kCoreSets; }

std::string core_manifest_key(std::string_view set_name) {
  return std::string(kCoreManifestKey) + ':' + std::string(set_name);
}

void add_core_manifests(std::map<std::string, acl::Manifest>& manifests) {
  manifests.emplace(std::string(kCoreManifestKey), make_core_manifest());
  for (const CoreCommandSet& set : kCoreSets)
    manifests.emplace(core_manifest_key(set.name), make_set_manifest(set));
}

}  // namespace orvik::context
