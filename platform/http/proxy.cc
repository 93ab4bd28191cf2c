// GLib's default proxy resolver (the one the web view's network layer uses: the desktop's
// settings through glib-networking, libproxy or the environment) asked for one address.
#include "platform/http/proxy.h"

#include <gio/gio.h>

#include <array>
#include <string_view>

#include "platform/os/glib/async_wait.h"

namespace orvik::http {
namespace {

// GLib's proxy schemes and libcurl's names for the same proxies. GLib's SOCKS 5 resolves host
// names on the proxy's side, which libcurl calls "socks5h".
struct SchemeName {
  std::string_view glib, curl;
};
constexpr std::array kSchemes{SchemeName{"http", "http"},       SchemeName{"https", "https"},
                              SchemeName{"socks", "socks5h"},   SchemeName{"socks5", "socks5h"},
                              SchemeName{"socks4a", "socks4a"}, SchemeName{"socks4", "socks4"}};

}  // namespace

std::optional<std::string> desktop_proxy_for(const std::string& url,
                                             std::chrono::steady_clock::time_point deadline) {
  os::glib::PrivateMainContext context;
  GProxyResolver* resolver = g_proxy_resolver_get_default();
  if (resolver == nullptr) return std::nullopt;
  auto result = os::glib::wait_for_async(
      context, deadline, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        g_proxy_resolver_lookup_async(resolver, url.c_str(), c, cb, d);
      });
  g_autoptr(GError) error = nullptr;
  g_auto(GStrv) proxies = g_proxy_resolver_lookup_finish(resolver, result.get(), &error);
  if (proxies == nullptr) return std::nullopt;

  // The resolver lists its choices best first; take the first one libcurl can use.
  std::optional<std::string> chosen;
  for (gchar** entry = proxies; *entry != nullptr && !chosen; ++entry) {
    std::string_view proxy(*entry);
    if (proxy.starts_with("direct://")) {
      chosen = std::string();
      break;
    }
    auto separator = proxy.find("://");
    if (separator == std::string_view::npos) continue;
    for (const auto& [glib, curl] : kSchemes) {
      if (proxy.substr(0, separator) == glib)
        chosen = std::string(curl) + std::string(proxy.substr(separator));
    }
  }
  return chosen;
}

}  // namespace orvik::http
