// The offline page: shown in the main window instead of the web view's own error page when a
// main-frame navigation fails, retrying the start address every 10 seconds and on its button.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell/api/window.h"

namespace orvik::main {

inline constexpr int kNavigationCancelled = 14;  // a navigation replaced by a newer one

// "&", "<", ">" and the double quote as entities, in that order; nothing else changes.
std::string html_escape(std::string_view text);

// A double-quoted script string literal holding exactly `text`, safe inside an HTML script
// element: it cannot end early, and no "<" appears in it, so no "</script" can either.
std::string script_string_in_html(std::string_view text);

// "کدِ خطا · error " + the status as a signed decimal number.
std::string error_code_text(int web_error_status);

// The whole page for a failed navigation with this status.
std::string offline_page_html(std::string_view title, int web_error_status,
                              std::string_view retry_address);

// The handler of one navigation result: a failure other than a cancellation shows the page.
void show_offline_page(shell::WebView& sender, const shell::NavigationCompleted& result,
                       std::string_view title, std::string_view retry_address);

// Switches the web view's own error page off and shows the offline page after each failed
// navigation for the web view's life. Failures are silent.
void attach_offline_page(shell::WebView& webview, std::string title, std::string retry_address);

}  // namespace orvik::main
