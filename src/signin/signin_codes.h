// The sign-in codes: the short words into which every sign-in failure is turned before it reaches
// a page, a log line or the command line.
#pragma once

#include <string_view>

namespace orvik::signin::signin_code {

inline constexpr std::string_view kBusy = "busy";
inline constexpr std::string_view kRefused = "refused";
inline constexpr std::string_view kUnavailable = "unavailable";
inline constexpr std::string_view kBadReply = "bad-reply";
inline constexpr std::string_view kNoVault = "no-vault";
inline constexpr std::string_view kBadToken = "bad-token";
inline constexpr std::string_view kBadTicket = "bad-ticket";
inline constexpr std::string_view kWorker = "worker";
inline constexpr std::string_view kNoRecord = "no-record";
inline constexpr std::string_view kOffline = "offline";
// The rejection of a command that demands the application's own page, when the caller is not.
inline constexpr std::string_view kNotOwnPage = "no";

}  // namespace orvik::signin::signin_code
