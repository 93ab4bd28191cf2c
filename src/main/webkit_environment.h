// The two WebKitGTK switches the shell sets for itself before any thread starts: the DMA-BUF
// renderer and accelerated compositing fail on many virtual and remote displays.
#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>

namespace orvik::main {

inline constexpr std::array<std::string_view, 2> kWebKitSwitches = {
    "WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"};

// Sets each switch to "1" where it is absent; a present one keeps its value, empty included.
// The error is the platform's description of a refused change.
std::expected<void, std::string> prepare_webkit_environment();

}  // namespace orvik::main
