// The default icon of the shell's windows: the 16-pixel image of desktop-icons/icon.ico.
#pragma once

#include "platform/shell/api/context.h"

namespace orvik::context {

// 16 x 16, RGBA rows from the top, 1,024 bytes.
shell::Icon default_window_icon();

}  // namespace orvik::context
