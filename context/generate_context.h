// The application context record: the shell's whole built-in configuration, built once at
// start-up and handed to the web-view shell, which keeps it for the life of the process.
#pragma once

#include <memory>
#include <string_view>

#include "platform/shell/api/context.h"

namespace orvik::context {

namespace acl = shell::acl;

inline constexpr std::string_view kProductName = "Orvik-starlingkeep";
inline constexpr std::string_view kVersion = "1.0.0";
inline constexpr std::string_view kIdentifier = "io.orvik.desktop.starlingkeep";

// Builds the record around the given front-end asset store (make_asset_store()). Reads nothing
// from disk or the environment; a built-in value that does not parse ends the process.
shell::AppContext generate_context(std::unique_ptr<shell::AssetStore> assets);

}  // namespace orvik::context
