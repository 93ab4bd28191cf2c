// The label rule of panel windows.
#include "src/main/window_label.h"

namespace orvik::main {

std::string panel_window_label(const std::optional<std::string>& requested) {
  std::string label;
  if (requested) {
    // Every byte of a non-ASCII character is 0x80 or above and so is dropped with it.
    for (char c : *requested) {
      if (label.size() == kMaxLabelChars) break;
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_')
        label.push_back(c);
    }
  }
  if (label.empty()) return std::string(kDefaultPanelLabel);
  return label;
}

}  // namespace orvik::main
