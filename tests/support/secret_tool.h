// Reading and writing a sandbox's Secret Service from a test, through secret-tool (the same
// entries libsecret programs see). Secrets go through standard input, never the command line.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/sandbox.h"

namespace orvik::e2e {

using SecretAttributes = std::vector<std::pair<std::string, std::string>>;

std::expected<void, std::string> secret_store(const Sandbox& sandbox,
                                              const SecretAttributes& attributes,
                                              std::string_view secret,
                                              std::string_view label = "e2e test");
// The secret stored under the attributes, or nothing when there is none.
std::expected<std::optional<std::string>, std::string> secret_lookup(
    const Sandbox& sandbox, const SecretAttributes& attributes);
std::expected<void, std::string> secret_clear(const Sandbox& sandbox,
                                              const SecretAttributes& attributes);

}  // namespace orvik::e2e
