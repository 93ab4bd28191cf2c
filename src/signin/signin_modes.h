// The two command-line modes of the shared sign-in: print whether a shared record is stored, or
// sign out of every shell on this machine and print the outcome. They open no window, start no
// event loop and ignore the shared sign-in switch.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "src/signin/signin_failure.h"

namespace orvik::signin {

inline constexpr int kFlagModeDone = 0;
inline constexpr int kSignoutFailed = 2;

// The one line a flag mode prints, where it goes, and the exit status it ends with.
struct FlagModeOutcome {
  std::string line;  // with its line feed
  bool to_stderr = false;
  int exit_status = kFlagModeDone;
};

// "shared sign-in: signed in" for a valid record, "shared sign-in: signed out" for none and for
// a store that cannot be read.
FlagModeOutcome signin_state_outcome(
    const std::expected<std::optional<shared_signin::SharedRecord>, std::string>& read);
// "shared sign-in: signed out (record removed)" / "(no record)", or on standard error
// "shared sign-in: sign-out failed (<code>)" with exit status 2.
FlagModeOutcome signout_outcome(const std::expected<bool, SigninFailure>& result);

// The modes themselves, on a sign-in context of their own; each prints its line and returns the
// exit status.
int run_signin_state_mode();
int run_signout_mode();

}  // namespace orvik::signin
