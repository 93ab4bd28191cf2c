// The own-page check: a call comes from the application's own page when it was sent from the
// main window by a document on an https page of the start address's host. The gate, ready and
// sign-in commands demand it.
#pragma once

#include "platform/shell/api/page_document.h"
#include "platform/shell/api/window.h"

namespace orvik::main {

inline constexpr std::string_view kMainWindowLabel = "main";

// `document` is the document that sent the call (as the bridge judged it), never whatever the
// window shows by the time the command runs: a page that navigates away cannot hand its calls
// to the next one, nor the next one its calls to this. Works on any thread. Never fails: every
// failure inside, a missing document included, gives false.
bool is_own_page(const shell::Window& window, const shell::PageDocument* document);

}  // namespace orvik::main
