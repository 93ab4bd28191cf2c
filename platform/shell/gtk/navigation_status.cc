// The mapping from WebKit's load errors to WebView2's numbers. WebKit reports an unknown host
// as a GResolver error, a refused connection as a GIO error and a replaced navigation as its
// own network "cancelled" error; TLS failures come through their own signal with certificate
// flags.
#include "platform/shell/gtk/navigation_status.h"

#include <webkit2/webkit2.h>

namespace orvik::shell::gtk {

int web_error_status(const GError* error) {
  if (error == nullptr) return kStatusUnknown;
  if (error->domain == G_RESOLVER_ERROR) return kStatusHostNameNotResolved;
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return kStatusOperationCanceled;
    return kStatusUnknown;
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    // A load that became a download or was stopped by a policy decision: not a failure the
    // user should see an error page for.
    if (error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
      return kStatusOperationCanceled;
    return kStatusUnknown;
  }
  if (error->domain == G_TLS_ERROR) return kStatusCertificateInvalid;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CANCELLED:
        return kStatusOperationCanceled;
      case G_IO_ERROR_CONNECTION_REFUSED:
        return kStatusCannotConnect;
      case G_IO_ERROR_TIMED_OUT:
        return kStatusTimeout;
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return kStatusServerUnreachable;
      case G_IO_ERROR_CONNECTION_CLOSED:
        return kStatusConnectionReset;
      default:
        return kStatusUnknown;
    }
  }
  return kStatusUnknown;
}

bool is_http_error(int http_status) { return http_status >= 400 && http_status <= 599; }

int http_error_status(int http_status) {
  switch (http_status) {
    case 401:
      return kStatusAuthenticationRequired;
    case 407:
      return kStatusProxyAuthenticationRequired;
    default:
      return kStatusUnknown;
  }
}

int tls_error_status(GTlsCertificateFlags flags) {
  if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY) return kStatusCommonNameIncorrect;
  if (flags & (G_TLS_CERTIFICATE_EXPIRED | G_TLS_CERTIFICATE_NOT_ACTIVATED))
    return kStatusCertificateExpired;
  if (flags & G_TLS_CERTIFICATE_REVOKED) return kStatusCertificateRevoked;
  return kStatusCertificateInvalid;
}

}  // namespace orvik::shell::gtk
