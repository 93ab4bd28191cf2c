// Reading the shared sign-in switch.
#include "src/signin/shared_signin_enabled.h"

#include "desktop-shell/shared-signin/src/text.h"
#include "platform/os/environment.h"

namespace orvik::desktop {

bool shared_signin_enabled() {
  const auto value = os::env("ORVIK_SHARED_SIGNIN");
  if (!value || !signin::is_valid_utf8(*value)) return true;
  return signin::trim_white_space(*value) != "0";
}

}  // namespace orvik::desktop
