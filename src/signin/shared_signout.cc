// The steps of the shared sign-out, in their order.
#include "src/signin/shared_signout.h"

#include "desktop-shell/shared-signin/src/clock.h"
#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/net/session_requests.h"
#include "desktop-shell/shared-signin/src/own_dir.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "desktop-shell/shared-signin/src/vault.h"

namespace orvik::signin {

SignoutStore context_store(const SigninContext& context) {
  return SignoutStore{
      [&context] {
        return shared_signin::read_shared_record(context.vault_service, context.vault_user);
      },
      [&context] {
        return shared_signin::vault_delete(context.vault_service, context.vault_user);
      }};
}

std::expected<bool, SigninFailure> shared_signout(SigninContext& context) {
  return shared_signout(context, context_store(context));
}

std::expected<bool, SigninFailure> shared_signout(SigninContext& context,
                                                  const SignoutStore& store) {
  auto lock = shared_signin::acquire_device_lock(context.signin_dir, context.lock_timeout);
  if (!lock) return std::unexpected(failure_from(lock.error()));
  // From here every way out releases the lock when `lock` goes out of scope.

  auto record = store.read();
  if (!record) return std::unexpected(SigninFailure::no_vault());
  const bool had_record = record->has_value();
  if (had_record) shared_signin::send_logout(context.http_client, (*record)->refresh_token.view());
  record->reset();

  if (!store.remove()) return std::unexpected(SigninFailure::no_vault());

  // The record is gone before the stamp changes, so a shell that reacts to the stamp finds none.
  (void)shared_signin::create_own_dir(context.signin_dir);
  const std::int64_t stamp = shared_signin::next_signed_out_at(
      shared_signin::now_ms(), shared_signin::read_signed_out_at(context.signin_dir));
  shared_signin::write_signed_out_at(context.signin_dir, stamp);

  shared_signin::release_device_lock(*lock);
  return had_record;
}

}  // namespace orvik::signin
