// Reading the shared sign-in switch.
#include "src/signin/shared_signin_enabled.h"

#include "platform/os/environment.h"
#include "platform/text/utf8.h"

namespace orvik::signin {

bool shared_signin_enabled() {
  const auto value = os::env("ORVIK_SHARED_SIGNIN");
  if (!value || !text::is_valid_utf8(*value)) return true;
  return text::trim_white_space(*value) != "0";
}

}  // namespace orvik::signin
