// Releasing page-held resources.
#include "platform/shell/core/resource_table.h"

namespace orvik::shell::core {

// Removes an entry under the lock but lets its value go only after unlocking, because `released`
// is declared before `lock` and locals are destroyed in reverse order.
bool ResourceTable::close(std::uint32_t id) {
  std::shared_ptr<void> released;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  released = std::move(it->second.value);
  entries_.erase(it);
  return true;
}

std::string invalid_resource_text(std::uint64_t id) {
  return "resource id " + std::to_string(id) + " is invalid";
}

}  // namespace orvik::shell::core
