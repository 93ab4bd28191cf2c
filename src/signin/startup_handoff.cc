// The steps of the start-up hand-off. A refusal by the service, at the renewal or at the ticket,
// deletes the shared record (the sign-in it holds is dead for every shell); every other failure
// leaves the store as it is at that point, so the next start tries again.
#include "src/signin/startup_handoff.h"

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/net/ticket.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "desktop-shell/shared-signin/src/url/handoff.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "src/signin/signin_context.h"
#include "src/signin/signin_failure.h"
#include "src/signin/signin_log.h"
#include "src/signin/signout_watch.h"

namespace orvik::signin {
namespace {

// The part that runs under the lock: the hand-off address, or why there is none.
std::expected<std::string, StartReason> renew_and_mint(std::string_view start_address,
                                                       const HandoffServices& services) {
  auto record = services.read();
  if (!record) return std::unexpected(StartReason::NoVault);
  if (!record->has_value()) return std::unexpected(StartReason::NoRecord);

  auto tokens = services.refresh((*record)->refresh_token.view());
  if (!tokens) {
    if (tokens.error() != shared_signin::ExchangeError::Refused)
      return std::unexpected(StartReason::Offline);
    (void)services.remove();
    return std::unexpected(StartReason::Refused);
  }

  // The reply carries no user id: the stored one goes on.
  const auto renewed =
      shared_signin::new_shared_record((*record)->user_id, tokens->refresh_token.view());
  if (!renewed) return std::unexpected(StartReason::NoVault);
  if (!services.store(shared_signin::shared_record_to_json(*renewed).view()))
    return std::unexpected(StartReason::NoVault);
  // From here the renewed record is the shared one; the old refresh token is spent.
  record->reset();

  const auto ticket = services.mint_ticket(tokens->token.view());
  if (!ticket) {
    if (ticket.error() != shared_signin::ExchangeError::Refused)
      return std::unexpected(StartReason::Offline);
    (void)services.remove();
    return std::unexpected(StartReason::Refused);
  }
  return shared_signin::handoff_url(ticket->view(), shared_signin::next_path(start_address));
}

}  // namespace

std::string_view code_word(StartReason reason) {
  switch (reason) {
    case StartReason::NoRecord:
      return signin_code::kNoRecord;
    case StartReason::Refused:
      return signin_code::kRefused;
    case StartReason::Offline:
      return signin_code::kOffline;
    case StartReason::Busy:
      return signin_code::kBusy;
    case StartReason::NoVault:
      return signin_code::kNoVault;
  }
  return signin_code::kOffline;
}

HandoffServices context_services(const SigninContext& context) {
  const SigninContext* c = &context;
  return HandoffServices{
      [c] { return shared_signin::read_shared_record(c->vault_service, c->vault_user); },
      [c](std::string_view text) {
        return shared_signin::vault_store(c->vault_service, c->vault_user, text);
      },
      [c] { return shared_signin::vault_delete(c->vault_service, c->vault_user); },
      [c](std::string_view token) { return shared_signin::refresh_session(c->http_client, token); },
      [c](std::string_view token) { return shared_signin::mint_ticket(c->http_client, token); }};
}

std::optional<std::string> startup_handoff(std::string_view start_address,
                                           SignoutBaseline& baseline) {
  if (!shared_signin_enabled()) {
    signin_log(kStartOffLine);
    return std::nullopt;
  }
  const SigninContext context = make_signin_context();
  return startup_handoff(context, start_address, context_services(context), baseline);
}

std::optional<std::string> startup_handoff(const SigninContext& context,
                                           std::string_view start_address,
                                           const HandoffServices& services,
                                           SignoutBaseline& baseline) {
  // Before the lock and all that follows: a sign-out made before this start is never news to
  // this shell's watcher.
  baseline.exchange(shared_signin::read_signed_out_at(context.signin_dir));

  std::expected<std::string, StartReason> outcome = std::unexpected(StartReason::Busy);
  if (auto lock = shared_signin::acquire_device_lock(context.signin_dir, context.lock_timeout)) {
    outcome = renew_and_mint(start_address, services);
    shared_signin::release_device_lock(*lock);
  }

  if (outcome) {
    signin_log(kStartHandoffLine);
    return std::move(*outcome);
  }
  std::string line(kStartOwnSigninLead);
  line += code_word(outcome.error());
  line += ')';
  signin_log(line);
  return std::nullopt;
}

}  // namespace orvik::signin
