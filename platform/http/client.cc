// The HTTPS client over libcurl: each send builds its own transfer, drives it until the status
// and headers are in, and hands it to the Response, which drives it again for the body.
#include "platform/http/client.h"

#include <mutex>

#include "platform/http/transfer.h"

namespace orvik::http {
namespace {

std::expected<void, std::string> init_libcurl() {
  static std::once_flag once;
  static CURLcode code = CURLE_OK;
  std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (code != CURLE_OK) return std::unexpected(std::string("libcurl: ") + curl_easy_strerror(code));
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if ((info->features & CURL_VERSION_SSL) == 0)
    return std::unexpected(std::string("libcurl was built without TLS"));
  return {};
}

}  // namespace

Client::Client(std::shared_ptr<const ClientOptions> options) : options_(std::move(options)) {}

std::expected<Client, std::string> Client::build(const ClientOptions& options) {
  if (auto ready = init_libcurl(); !ready) return std::unexpected(ready.error());
  if (options.total_timeout <= std::chrono::milliseconds::zero()) {
    return std::unexpected(std::string("the total time-out must be positive"));
  }
  if (options.connect_timeout && *options.connect_timeout <= std::chrono::milliseconds::zero()) {
    return std::unexpected(std::string("the connection time-out must be positive"));
  }
  if (options.user_agent &&
      !header_is_valid({.name = "User-Agent", .value = *options.user_agent})) {
    return std::unexpected(std::string("the user agent holds a control character"));
  }
  return Client(std::make_shared<const ClientOptions>(options));
}

std::expected<Response, SendError> Client::send(const Request& request) const {
  const auto deadline = std::chrono::steady_clock::now() + options_->total_timeout;
  auto transfer = std::make_unique<Response::Transfer>(options_);
  if (auto prepared = transfer->prepare(request, deadline); !prepared)
    return std::unexpected(prepared.error());
  if (auto got = transfer->drive(deadline, &Response::Transfer::headers_done); !got) {
    return std::unexpected(got.error());
  }
  return Response(std::move(transfer));
}

}  // namespace orvik::http
