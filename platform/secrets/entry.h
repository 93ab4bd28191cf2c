// One generic secret in the desktop's credential store (the Secret Service), addressed by the
// attributes "service" and "username" of the schema other Linux programs use, so that
//   secret-tool lookup service <service> username <user>
// reads the same entry.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secrets/secret_text.h"

namespace orvik::secrets {

// A stored secret may take at most this many UTF-16 code units (2560 bytes as UTF-16), the size
// the Windows credential store allows, so that every shell of the ecosystem can hold the record.
inline constexpr std::size_t kMaxSecretUtf16Units = 1280;

class Entry {
 public:
  // The stored secret, or nullopt when none is stored. A stored secret that is not valid UTF-8 is
  // a failure, not "none".
  std::expected<std::optional<SecretText>, std::string> read() const;
  // Stores the secret in place of any stored one. Refused when it is not valid UTF-8 or longer
  // than kMaxSecretUtf16Units.
  std::expected<void, std::string> write(std::string_view secret) const;
  // Deletes the stored secret; succeeds also when none is stored.
  std::expected<void, std::string> remove() const;

  const std::string& service() const { return service_; }
  const std::string& user() const { return user_; }

 private:
  friend std::expected<Entry, std::string> open_entry(std::string_view, std::string_view);
  Entry(std::string service, std::string user);

  std::string service_, user_;
};

// The entry for a service and user name. Nothing is read or written yet. Fails for a name that is
// empty or not valid UTF-8 (the Secret Service takes only UTF-8 attribute values).
// Every operation fails with a text, without waiting long, when no Secret Service is reachable.
std::expected<Entry, std::string> open_entry(std::string_view service, std::string_view user);

}  // namespace orvik::secrets
