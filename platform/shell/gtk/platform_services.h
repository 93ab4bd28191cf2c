// What the core command sets take from the desktop: base directories by number and an image
// decoder.
#pragma once

#include <expected>
#include <span>
#include <string>

#include "platform/shell/core/core_commands.h"

namespace orvik::shell::gtk {

core::path_ops::BaseDirs desktop_base_dirs(const std::string& identifier);
std::expected<core::Image, std::string> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace orvik::shell::gtk
