// Building sign-in contexts: every builder fills the five fields the same way.
#include "src/signin/signin_context.h"

#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/vault.h"

namespace orvik::signin {

SigninContext make_signin_context() { return make_signin_context(shared_signin::signin_dir()); }

SigninContext make_signin_context(std::filesystem::path signin_dir) {
  auto identity = shared_signin::vault_identity();
  return SigninContext{std::move(identity.service), std::move(identity.user),
                       std::move(signin_dir), kSigninLockTimeout, shared_signin::signin_http_client()};
}

}  // namespace orvik::signin
