// A small permission set of the tests' own: every listed key allowed on the local origin for
// windows matching the given label patterns.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/shell/api/acl.h"

namespace orvik::shell::testing {

inline acl::ResolvedSet local_only_set(std::initializer_list<const char*> keys,
                                       std::initializer_list<const char*> windows = {"main"}) {
  acl::ResolvedSet set;
  for (const char* key : keys) {
    acl::ResolvedEntry entry;
    entry.local = true;
    for (const char* w : windows) entry.windows.emplace_back(w);
    set.allowed[key].push_back(std::move(entry));
  }
  return set;
}

}  // namespace orvik::shell::testing
