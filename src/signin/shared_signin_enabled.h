// The switch of the shared sign-in: the environment variable ORVIK_SHARED_SIGNIN, read afresh at
// every call.
#pragma once

namespace orvik::signin {

// False only when ORVIK_SHARED_SIGNIN, with Unicode white space trimmed at both ends, is exactly
// "0". Unset, not UTF-8, empty, "00", "false", "off": true.
bool shared_signin_enabled();

}  // namespace orvik::signin
