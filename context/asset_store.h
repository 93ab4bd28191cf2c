// The local front end's asset store: the embedded files, handed to the shell, which serves them
// on its local origin. Entries are fixed when the program is built.
#pragma once

#include <memory>

#include "platform/shell/api/context.h"

namespace orvik::context {

// The store over the build's embedded files (one page, "/index.html").
std::unique_ptr<shell::AssetStore> make_asset_store();

}  // namespace orvik::context
