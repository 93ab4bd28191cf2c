// Labels of the panel windows that pages open. The permission set grants commands by whole
// label, so the label a page asks for is reduced to a plain ASCII name before it is used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::main {

inline constexpr std::string_view kDefaultPanelLabel = "orvik-game";
inline constexpr std::size_t kMaxLabelChars = 48;

// Keeps ASCII letters, digits, '-' and '_' of `requested`, at most 48 of them; the default label
// when the argument is absent, empty or nothing is kept.
std::string panel_window_label(const std::optional<std::string>& requested);

}  // namespace orvik::main
