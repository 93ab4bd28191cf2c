// The start-up hand-off: when a shared sign-in is stored, the shell renews it at the service,
// stores the renewed record, turns the fresh access token into a one-time ticket and opens its
// main window on the service's hand-off address, so the user is not asked to sign in again.
// Runs once, in the setup step, on the main thread, before the main window exists.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/net/exchange_error.h"
#include "desktop-shell/shared-signin/src/net/session_requests.h"
#include "desktop-shell/shared-signin/src/shared_record.h"
#include "platform/secrets/secret_text.h"
#include "src/signin/signin_context.h"
#include "src/signin/signout_watch.h"

namespace orvik::signin {

// Why the shell starts without a hand-off.
enum class StartReason { NoRecord, Refused, Offline, Busy, NoVault };

// "no-record", "refused", "offline", "busy" or "no-vault".
std::string_view code_word(StartReason reason);

inline constexpr std::string_view kStartOffLine = "start: off";
inline constexpr std::string_view kStartHandoffLine = "start: shared session → ticket hand-off";
inline constexpr std::string_view kStartOwnSigninLead = "start: own sign-in (";

// The store and the service as the hand-off uses them. The hand-off normally works on the
// context's credential-store entry and client; tests put in stand-ins that fail one step.
struct HandoffServices {
  std::function<std::expected<std::optional<shared_signin::SharedRecord>, std::string>()> read;
  std::function<std::expected<void, std::string>(std::string_view record_text)> store;
  std::function<std::expected<void, std::string>()> remove;
  std::function<std::expected<shared_signin::RefreshedTokens, shared_signin::ExchangeError>(
      std::string_view refresh_token)>
      refresh;
  std::function<std::expected<secrets::SecretText, shared_signin::ExchangeError>(
      std::string_view access_token)>
      mint_ticket;
};

// The context's credential-store entry and HTTPS client. The functions refer to `context`,
// which must outlive them.
HandoffServices context_services(const SigninContext& context);

// The hand-off address for the main window, or nothing (the window then opens the start
// address). Writes exactly one start line. With the shared sign-in off it only logs "start: off".
std::optional<std::string> startup_handoff(std::string_view start_address,
                                           SignoutBaseline& baseline);

// Everything after the switch and the context: sets `baseline` to the stored stamp, then works
// under the device lock of the context's directory.
std::optional<std::string> startup_handoff(const SigninContext& context,
                                           std::string_view start_address,
                                           const HandoffServices& services,
                                           SignoutBaseline& baseline);

}  // namespace orvik::signin
