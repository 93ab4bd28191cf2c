// The one capability of the application: which windows, on which origins, get which
// permissions. Only its resolution is kept in the context; the capability itself is input to
// resolve_capability and is dropped afterwards.
#pragma once

#include <string>
#include <vector>

namespace orvik::context {

struct Capability {
  std::vector<std::string> windows;      // window label patterns, in order
  std::vector<std::string> webviews;     // web-view label patterns
  bool local = false;                    // the local front end
  std::vector<std::string> remote_urls;  // URL pattern texts, in order
  // Permission or set identifiers: "core:default", "allow-orvik-window-ctl" (a bare identifier
  // names a permission of the application's own manifest).
  std::vector<std::string> permissions;
};

// Windows "main", "orvik-battle-*", "private-*"; the local origin; https on the service host,
// the second service host and every subdomain of the domain; the core defaults and the twenty
// allow- permissions of the shell's commands.
Capability main_capability();

}  // namespace orvik::context
