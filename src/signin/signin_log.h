// The sign-in log line: "[orvik-signin] " and a message on standard error. Lines are written from
// the main thread, blocking workers and the watcher at once, and by several shells into one
// stream, so each line goes out whole in one write.
#pragma once

#include <string>
#include <string_view>

namespace orvik::signin {

inline constexpr std::string_view kSigninLogPrefix = "[orvik-signin] ";

// The whole line for `message`, passed through the log-safe formatter, with its line feed.
std::string signin_log_line(std::string_view message);

// Writes signin_log_line(message) to standard error in one write. Nothing happens when the
// process has no standard error.
void signin_log(std::string_view message);

}  // namespace orvik::signin
