// The shared sign-out: signs the user out of every shell of the ecosystem on this machine. Under
// the device lock it tells the service to log the stored refresh token out (best effort), deletes
// the shared record, and writes a new sign-out stamp that the other shells' watchers notice.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "src/signin/signin_context.h"
#include "src/signin/signin_failure.h"

namespace orvik::signin {

// The two store operations a sign-out needs. The sign-out normally works on the context's entry
// in the credential store; tests put in a store that fails one of them.
struct SignoutStore {
  std::function<std::expected<std::optional<shared_signin::SharedRecord>, std::string>()> read;
  std::function<std::expected<void, std::string>()> remove;
};

// The credential-store entry named by the context.
SignoutStore context_store(const SigninContext& context);

// Whether a valid record was stored before the deletion, or Busy (lock not taken) or NoVault
// (the store cannot be read, or the record cannot be deleted; then no stamp is written).
std::expected<bool, SigninFailure> shared_signout(SigninContext& context);
std::expected<bool, SigninFailure> shared_signout(SigninContext& context,
                                                  const SignoutStore& store);

}  // namespace orvik::signin
