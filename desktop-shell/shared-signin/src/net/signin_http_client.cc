// Building the sign-in HTTPS client.
#include "desktop-shell/shared-signin/src/net/signin_http_client.h"

#include <string>

namespace orvik::shared_signin {

SigninHttpClient signin_http_client() {
  http::ClientOptions options;
  options.connect_timeout = kSigninConnectTimeout;
  options.total_timeout = kSigninTotalTimeout;
  options.user_agent = std::string(kSigninUserAgent);
  auto client = http::Client::build(options);
  if (!client) client = http::Client::build(http::ClientOptions{});
  if (!client) return nullptr;
  return std::make_shared<const http::Client>(std::move(*client));
}

}  // namespace orvik::shared_signin
