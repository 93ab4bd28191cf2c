// The names of the shell's core command sets and of their commands: the sets register their
// commands under these names ("plugin:window|title"), and the context builds the sets' permission
// data ("core:window", "allow-title") from the same lists.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace orvik::shell::core {

inline constexpr std::string_view kAppSet = "app";
inline constexpr std::string_view kEventSet = "event";
inline constexpr std::string_view kImageSet = "image";
inline constexpr std::string_view kMenuSet = "menu";
inline constexpr std::string_view kPathSet = "path";
inline constexpr std::string_view kResourcesSet = "resources";
inline constexpr std::string_view kTraySet = "tray";
inline constexpr std::string_view kWebviewSet = "webview";
inline constexpr std::string_view kWindowSet = "window";

using Names = std::string_view;

inline constexpr std::array<Names, 8> kAppDefaults = {
    "version",         "name",
    "shell_version",   "identifier",
    "bundle_type",     "register_listener",
    "remove_listener", "supports_multiple_windows"};
inline constexpr std::array<Names, 7> kAppOthers = {
    "app_hide",          "app_show",      "default_window_icon", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};

inline constexpr std::array<Names, 4> kEventDefaults = {"listen", "unlisten", "emit", "emit_to"};

inline constexpr std::array<Names, 5> kImageDefaults = {"new", "from_bytes", "from_path", "rgba",
                                                        "size"};

inline constexpr std::array<Names, 22> kMenuDefaults = {"new",
                                                        "append",
                                                        "prepend",
                                                        "insert",
                                                        "remove",
                                                        "remove_at",
                                                        "items",
                                                        "get",
                                                        "popup",
                                                        "create_default",
                                                        "set_as_app_menu",
                                                        "set_as_window_menu",
                                                        "text",
                                                        "set_text",
                                                        "is_enabled",
                                                        "set_enabled",
                                                        "set_accelerator",
                                                        "set_as_windows_menu_for_nsapp",
                                                        "set_as_help_menu_for_nsapp",
                                                        "is_checked",
                                                        "set_checked",
                                                        "set_icon"};

inline constexpr std::array<Names, 8> kPathDefaults = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute"};

inline constexpr std::array<Names, 1> kResourcesDefaults = {"close"};

// The shell registers no tray set (its keys are answered "Command K not found"); the names are
// here for its permissions alone.
inline constexpr std::array<Names, 12> kTrayDefaults = {"new",
                                                        "get_by_id",
                                                        "remove_by_id",
                                                        "set_icon",
                                                        "set_menu",
                                                        "set_tooltip",
                                                        "set_title",
                                                        "set_visible",
                                                        "set_temp_dir_path",
                                                        "set_icon_as_template",
                                                        "set_icon_with_as_template",
                                                        "set_show_menu_on_left_click"};

inline constexpr std::array<Names, 4> kWebviewDefaults = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};
inline constexpr std::array<Names, 14> kWebviewOthers = {"clear_all_browsing_data",
                                                         "create_webview",
                                                         "create_webview_window",
                                                         "print",
                                                         "reparent",
                                                         "set_webview_auto_resize",
                                                         "set_webview_background_color",
                                                         "set_webview_focus",
                                                         "set_webview_position",
                                                         "set_webview_size",
                                                         "set_webview_zoom",
                                                         "webview_close",
                                                         "webview_hide",
                                                         "webview_show"};

inline constexpr std::array<Names, 28> kWindowDefaults = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize"};
inline constexpr std::array<Names, 50> kWindowOthers = {"center",
                                                        "close",
                                                        "create",
                                                        "destroy",
                                                        "hide",
                                                        "maximize",
                                                        "minimize",
                                                        "request_user_attention",
                                                        "set_always_on_bottom",
                                                        "set_always_on_top",
                                                        "set_background_color",
                                                        "set_badge_count",
                                                        "set_badge_label",
                                                        "set_closable",
                                                        "set_content_protected",
                                                        "set_cursor_grab",
                                                        "set_cursor_icon",
                                                        "set_cursor_position",
                                                        "set_cursor_visible",
                                                        "set_decorations",
                                                        "set_effects",
                                                        "set_enabled",
                                                        "set_focus",
                                                        "set_focusable",
                                                        "set_fullscreen",
                                                        "set_icon",
                                                        "set_ignore_cursor_events",
                                                        "set_max_size",
                                                        "set_maximizable",
                                                        "set_min_size",
                                                        "set_minimizable",
                                                        "set_overlay_icon",
                                                        "set_position",
                                                        "set_progress_bar",
                                                        "set_resizable",
                                                        "set_shadow",
                                                        "set_simple_fullscreen",
                                                        "set_size",
                                                        "set_size_constraints",
                                                        "set_skip_taskbar",
                                                        "set_theme",
                                                        "set_title",
                                                        "set_title_bar_style",
                                                        "set_visible_on_all_workspaces",
                                                        "show",
                                                        "start_dragging",
                                                        "start_resize_dragging",
                                                        "toggle_maximize",
                                                        "unmaximize",
                                                        "unminimize"};

// One core command set: the commands of its default permission set in the order that set lists
// them, then the rest of its commands (ascending). The rest have permissions but no handler on
// this desktop, and nothing grants them, so pages cannot change windows or web views through the
// core sets.
struct SetNames {
  std::string_view name;
  std::span<const Names> defaults;
  std::span<const Names> others;
};

// The nine sets in name order.
inline constexpr std::array<SetNames, 9> kSetNames = {{
    {kAppSet, kAppDefaults, kAppOthers},
    {kEventSet, kEventDefaults, {}},
    {kImageSet, kImageDefaults, {}},
    {kMenuSet, kMenuDefaults, {}},
    {kPathSet, kPathDefaults, {}},
    {kResourcesSet, kResourcesDefaults, {}},
    {kTraySet, kTrayDefaults, {}},
    {kWebviewSet, kWebviewDefaults, kWebviewOthers},
    {kWindowSet, kWindowDefaults, kWindowOthers},
}};

// The order in which the umbrella "core" permission names the sets' default sets.
inline constexpr std::array<Names, 9> kDefaultOrder = {kPathSet,      kEventSet, kWindowSet,
                                                       kWebviewSet,   kAppSet,   kImageSet,
                                                       kResourcesSet, kMenuSet,  kTraySet};

}  // namespace orvik::shell::core
