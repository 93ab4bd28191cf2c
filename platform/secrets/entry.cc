// Secret Service entry (stub, being written).
#include "platform/secrets/entry.h"

namespace orvik::secrets {

Entry::Entry(std::string service, std::string user) : service_(std::move(service)), user_(std::move(user)) {}

std::expected<std::optional<SecretText>, std::string> Entry::read() const {
  return std::unexpected(std::string("not implemented"));
}
std::expected<void, std::string> Entry::write(std::string_view) const {
  return std::unexpected(std::string("not implemented"));
}
std::expected<void, std::string> Entry::remove() const {
  return std::unexpected(std::string("not implemented"));
}

std::expected<Entry, std::string> open_entry(std::string_view service, std::string_view user) {
  return Entry(std::string(service), std::string(user));
}

}  // namespace orvik::secrets
