// The shared record in the desktop's credential store: one generic secret addressed by service
// and user name, holding the record's JSON text. Every use opens the entry afresh; changes
// (store, delete) happen under the device lock that the caller holds.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "platform/secrets/entry.h"

namespace orvik::shared_signin {

inline constexpr std::string_view kVaultService = "ir.orvik.desktop.signin";
inline constexpr std::string_view kVaultUser = "shared";

struct VaultIdentity {
  std::string service;
  std::string user;
};

// The store identity every shell of the ecosystem uses for the shared record.
VaultIdentity vault_identity();

// The entry for the service and user; nothing is read or written yet. Failures are the store's
// own description texts, which callers turn into "no-vault" and never show.
std::expected<secrets::Entry, std::string> open_vault_entry(std::string_view service,
                                                            std::string_view user);

// Replaces the stored secret with `text`. Refused when it is longer than the store keeps for
// every shell of the ecosystem (1280 UTF-16 code units).
std::expected<void, std::string> vault_store(std::string_view service, std::string_view user,
                                             std::string_view text);

// Deletes the stored secret; succeeds also when none is stored.
std::expected<void, std::string> vault_delete(std::string_view service, std::string_view user);

// The stored record; nothing when none is stored or the stored text is not a valid record; a
// failure text when the store cannot be read or holds a secret that is not UTF-8.
std::expected<std::optional<SharedRecord>, std::string> read_shared_record(std::string_view service,
                                                                           std::string_view user);

}  // namespace orvik::shared_signin
