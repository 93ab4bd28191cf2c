// Reading the switch, and building sign-in contexts: every builder fills the five fields the
// same way.
#include "src/signin/signin_context.h"

#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/vault.h"
#include "platform/os/environment.h"
#include "platform/text/utf8.h"

namespace orvik::signin {

bool shared_signin_enabled() {
  const auto value = os::env("ORVIK_SHARED_SIGNIN");
  if (!value || !text::is_valid_utf8(*value)) return true;
  return text::trim_white_space(*value) != "0";
}

SigninContext make_signin_context() { return make_signin_context(shared_signin::signin_dir()); }

SigninContext make_signin_context(std::filesystem::path signin_dir) {
  auto identity = shared_signin::vault_identity();
  return SigninContext{std::move(identity.service), std::move(identity.user), std::move(signin_dir),
                       kSigninLockTimeout, shared_signin::signin_http_client()};
}

}  // namespace orvik::signin
