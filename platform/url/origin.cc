// The origin of a URL (https://url.spec.whatwg.org/#concept-url-origin) and its serialization
// (https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin).
#include <string>

#include "platform/url/url.h"

namespace orvik::url {

// https://url.spec.whatwg.org/#concept-url-origin
Origin Url::origin() const {
  std::string_view s = scheme();
  if (s == "blob") {
    // No blob URL store here: the origin is that of the URL inside the path, for the schemes
    // whose origin a blob URL can carry.
    std::expected<Url, std::string> inner = parse(pathname_view());
    if (inner &&
        (inner->scheme() == "http" || inner->scheme() == "https" || inner->scheme() == "file")) {
      return inner->origin();
    }
    return Origin{};
  }
  if (s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp") {
    Origin origin;
    origin.opaque = false;
    origin.scheme = s;
    origin.host = hostname();
    origin.port = port_;
    return origin;
  }
  return Origin{};
}

// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
std::string Origin::serialize() const {
  if (opaque) return "null";
  // Appended piece by piece: GCC 12 at -O3 takes scheme + "://" for an overlapping copy.
  std::string out;
  out.reserve(scheme.size() + 3 + host.size() + 6);
  out.append(scheme).append("://").append(host);
  if (port) out.append(":").append(std::to_string(*port));
  return out;
}

// https://html.spec.whatwg.org/multipage/browsers.html#same-origin
bool operator==(const Origin& a, const Origin& b) {
  if (a.opaque || b.opaque) return false;
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool same_origin(const Url& a, const Url& b) {
  // Comparing in place avoids building two Origin values on a path that runs per command.
  auto tuple_scheme = [](std::string_view s) {
    return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp";
  };
  if (a.scheme() == "blob" || b.scheme() == "blob") return a.origin() == b.origin();
  if (!tuple_scheme(a.scheme()) || !tuple_scheme(b.scheme())) return false;
  return a.scheme() == b.scheme() && a.hostname() == b.hostname() && a.port() == b.port();
}

}  // namespace orvik::url
