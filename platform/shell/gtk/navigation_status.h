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

int web_error_status(const GError* error);
int tls_error_status(GTlsCertificateFlags flags);

}  // namespace orvik::shell::gtk
