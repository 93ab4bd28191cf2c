// The one web context all windows share: its persistent data store under the user's data
// folder for the application's identifier, and the asset scheme serving the local front end.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/glib/glib_ptr.h"
#include "platform/shell/api/context.h"

namespace orvik::shell::gtk {

// The folder name for the identifier; one that could leave the data folder is replaced.
std::string data_folder_name(const std::string& identifier);

// Main thread. `assets` must outlive the context (it lives in the application context).
glib::GObjectPtr<WebKitWebContext> create_web_context(const AppConfig& config,
                                                      const AssetStore* assets);

}  // namespace orvik::shell::gtk
