// The shell's core command sets ("plugin:NAME|cmd"): path, event, window, webview, app,
// resources, image and menu, registered in this order. There is no tray set, so its keys
// are answered "Command K not found". Replies travel inline in the reply envelope, so the
// shell needs no separate data channel for large answers.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/shell/api/command_sets.h"
#include "platform/shell/core/event_hub.h"
#include "platform/shell/core/path_ops.h"
#include "platform/shell/core/resource_table.h"

namespace orvik::shell::core {

inline constexpr std::string_view kShellVersion = "1.0.0";
inline constexpr std::string_view kMenusUnsupportedText = "menus are not supported on this desktop";
inline constexpr std::string_view kWindowNotFoundText = "window not found";
inline constexpr std::string_view kWebviewNotFoundText = "webview not found";
inline constexpr std::string_view kMobileOnlyText = "not available on this desktop";

// An image held in the resource table: 8-bit RGBA, rows from the top.
struct Image {
  std::uint32_t width = 0, height = 0;
  Bytes rgba;
};

// What the core commands work with besides the calling window and the application.
struct CoreServices {
  EventHub* events = nullptr;
  ResourceTable* resources = nullptr;
  path_ops::BaseDirs base_dirs;
  std::string cwd;
  // Decodes PNG, ICO or another common image file; empty where no decoder is available.
  std::function<std::expected<Image, std::string>(std::span<const std::uint8_t>)> decode_image;
  // Delivers an event to the listeners of one web view ("plugin:event|emit_to").
  std::function<void(std::string_view label, std::string_view event, const Json& payload)> emit_to;
};

// Registers every core set into `sets`; the commands keep `services` alive.
void register_core_command_sets(CommandSets& sets, std::shared_ptr<CoreServices> services);

// The parts, one per set (core_*_commands.cc).
void register_path_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_event_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_window_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_webview_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_app_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_resources_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_image_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);
void register_menu_commands(CommandSets& sets, std::shared_ptr<CoreServices> services);

}  // namespace orvik::shell::core
