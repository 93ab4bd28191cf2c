// How a mint, share or sign-out fails, and the code word each failure renders as: the short words
// into which every sign-in failure is turned before it reaches a page, a log line or the command
// line. The lock's, the store's and the HTTPS client's own failure texts are dropped on the way in
// here, so they can never reach any of these.
#pragma once

#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/net/exchange_error.h"

namespace orvik::signin {

struct SigninFailure {
  enum class Kind { Busy, Refused, NoVault, Text };
  Kind kind = Kind::Busy;
  // For Kind::Text only: one of the code words "bad-token", "bad-ticket", "unavailable",
  // "bad-reply".
  std::string text;

  static SigninFailure busy() { return {Kind::Busy, {}}; }
  static SigninFailure refused() { return {Kind::Refused, {}}; }
  static SigninFailure no_vault() { return {Kind::NoVault, {}}; }
  static SigninFailure with_text(std::string_view code) { return {Kind::Text, std::string(code)}; }

  friend bool operator==(const SigninFailure&, const SigninFailure&) = default;
};

// The failure's code word, as a fresh text.
std::string code_word(const SigninFailure& failure);

// Busy for both kinds of lock failure: a lock that cannot be created at all means the same to
// the user as one held by another shell.
SigninFailure failure_from(const shared_signin::LockError& error);
// Refused, Text "unavailable" or Text "bad-reply".
SigninFailure failure_from(shared_signin::ExchangeError error);

}  // namespace orvik::signin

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
