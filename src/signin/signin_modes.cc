// The command-line sign-in modes. The program is a windowed one: its lines are seen only where
// the caller gave it standard streams, and a stream that is missing or closed changes nothing
// about the exit status.
#include "src/signin/signin_modes.h"

#include <signal.h>
#include <unistd.h>

#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/os/files.h"
#include "src/signin/shared_signout.h"
#include "src/signin/signin_context.h"

namespace orvik::signin {
namespace {

constexpr std::string_view kLead = "shared sign-in: ";

int emit(const FlagModeOutcome& outcome) {
  // A reader that has gone away must not turn the exit status into a signal.
  ::signal(SIGPIPE, SIG_IGN);
  (void)os::write_all(outcome.to_stderr ? STDERR_FILENO : STDOUT_FILENO, outcome.line);
  return outcome.exit_status;
}

}  // namespace

FlagModeOutcome signin_state_outcome(
    const std::expected<std::optional<shared_signin::SharedRecord>, std::string>& read) {
  const bool signed_in = read && read->has_value();
  return {std::string(kLead) + (signed_in ? "signed in" : "signed out") + "\n", false,
          kFlagModeDone};
}

FlagModeOutcome signout_outcome(const std::expected<bool, SigninFailure>& result) {
  if (!result)
    return {std::string(kLead) + "sign-out failed (" + code_word(result.error()) + ")\n", true,
            kSignoutFailed};
  return {std::string(kLead) + "signed out (" + (*result ? "record removed" : "no record") + ")\n",
          false, kFlagModeDone};
}

int run_signin_state_mode() {
  FlagModeOutcome outcome;
  {
    const SigninContext context = make_signin_context();
    outcome = signin_state_outcome(
        shared_signin::read_shared_record(context.vault_service, context.vault_user));
  }
  return emit(outcome);
}

int run_signout_mode() {
  FlagModeOutcome outcome;
  {
    SigninContext context = make_signin_context();
    outcome = signout_outcome(shared_signout(context));
  }
  return emit(outcome);
}

}  // namespace orvik::signin
