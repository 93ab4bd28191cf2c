// The own-page check: a call comes from the application's own page when the main window shows
// an https page of the start address's host. The gate, ready and sign-in commands demand it.
#pragma once

#include "platform/shell/api/window.h"

namespace orvik::desktop {

inline constexpr std::string_view kMainWindowLabel = "main";

// Works on the main thread and on workers (the shown address is a query the shell answers from
// any thread). Never fails: every failure inside gives false.
bool is_own_page(const shell::Window& window);

}  // namespace orvik::desktop
