// The four store operations of the shared record.
#include "desktop-shell/shared-signin/src/vault.h"

namespace orvik::shared_signin {

VaultIdentity vault_identity() { return {std::string(kVaultService), std::string(kVaultUser)}; }

std::expected<secrets::Entry, std::string> open_vault_entry(std::string_view service,
                                                            std::string_view user) {
  return secrets::open_entry(service, user);
}

std::expected<void, std::string> vault_store(std::string_view service, std::string_view user,
                                             std::string_view text) {
  auto entry = open_vault_entry(service, user);
  if (!entry) return std::unexpected(std::move(entry.error()));
  return entry->write(text);
}

std::expected<void, std::string> vault_delete(std::string_view service, std::string_view user) {
  auto entry = open_vault_entry(service, user);
  if (!entry) return std::unexpected(std::move(entry.error()));
  return entry->remove();
}

std::expected<std::optional<SharedRecord>, std::string> read_shared_record(std::string_view service,
                                                                           std::string_view user) {
  auto entry = open_vault_entry(service, user);
  if (!entry) return std::unexpected(std::move(entry.error()));
  auto secret = entry->read();
  if (!secret) return std::unexpected(std::move(secret.error()));
  if (!*secret) return std::optional<SharedRecord>();
  return parse_shared_record((*secret)->view());
}

}  // namespace orvik::shared_signin
