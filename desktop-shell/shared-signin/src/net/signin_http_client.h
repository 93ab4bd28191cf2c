// The HTTPS client of the sign-in exchanges, shared by reference count so that copies of a
// sign-in context's handle use one client.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/http/client.h"

namespace orvik::shared_signin {

inline constexpr std::chrono::seconds kSigninConnectTimeout{4};
inline constexpr std::chrono::seconds kSigninTotalTimeout{8};
inline constexpr std::string_view kSigninUserAgent = "OrvikDesktop-Signin/0.1.0";

// Empty only when not even a client with default settings could be built; every request made
// through an empty handle fails as Unavailable.
using SigninHttpClient = std::shared_ptr<const http::Client>;

// A client with a 4 s connection time-out, an 8 s total time-out and the sign-in user agent;
// when that cannot be built, one with the HTTPS client's default settings.
SigninHttpClient signin_http_client();

}  // namespace orvik::shared_signin
