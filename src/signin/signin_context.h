// The working set of one sign-in operation: the store identity, the sign-in directory, the lock
// time-out and the HTTPS client. Each operation builds its own and drops it at its end; nothing
// caches or shares one, so operations running at once have their own clients and connections.
// Beside it, the switch of the shared sign-in.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "desktop-shell/shared-signin/src/net/signin_http_client.h"

namespace orvik::signin {

// The switch of the shared sign-in, the environment variable ORVIK_SHARED_SIGNIN, read afresh at
// every call. False only when its value, with Unicode white space trimmed at both ends, is
// exactly "0". Unset, not UTF-8, empty, "00", "false", "off": true.
bool shared_signin_enabled();

// The time-out of every device-lock acquisition of the sign-in operations.
inline constexpr std::chrono::nanoseconds kSigninLockTimeout = std::chrono::seconds(3);

struct SigninContext {
  std::string vault_service;
  std::string vault_user;
  std::filesystem::path signin_dir;
  std::chrono::nanoseconds lock_timeout = kSigninLockTimeout;
  shared_signin::SigninHttpClient http_client;
};

// A context on the sign-in directory of signin_dir().
SigninContext make_signin_context();
// A context on a sign-in directory computed earlier (by a command, before it hands its work to a
// blocking worker).
SigninContext make_signin_context(std::filesystem::path signin_dir);

}  // namespace orvik::signin
