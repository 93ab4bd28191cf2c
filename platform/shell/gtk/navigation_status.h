// Failed main-frame loads, numbered as WebView2 numbers its web error status, so that the
// system's code (the offline page) reads the numbers it knows.
#pragma once

#include <gio/gio.h>

namespace orvik::shell::gtk {

inline constexpr int kStatusUnknown = 0;
inline constexpr int kStatusCommonNameIncorrect = 1;
inline constexpr int kStatusCertificateExpired = 2;
inline constexpr int kStatusCertificateRevoked = 4;
inline constexpr int kStatusCertificateInvalid = 5;
inline constexpr int kStatusServerUnreachable = 6;
inline constexpr int kStatusTimeout = 7;
inline constexpr int kStatusConnectionReset = 10;
inline constexpr int kStatusCannotConnect = 12;
inline constexpr int kStatusHostNameNotResolved = 13;
inline constexpr int kStatusOperationCanceled = 14;
inline constexpr int kStatusAuthenticationRequired = 17;
inline constexpr int kStatusProxyAuthenticationRequired = 18;

int web_error_status(const GError* error);
int tls_error_status(GTlsCertificateFlags flags);

// A main-frame answer with an HTTP status from 400 to 599 ends its navigation as a failure, as
// WebView2 reports an error answer: with the numbers it names for 401 and 407, and 0 (unknown)
// for every other status.
bool is_http_error(int http_status);
int http_error_status(int http_status);

}  // namespace orvik::shell::gtk
