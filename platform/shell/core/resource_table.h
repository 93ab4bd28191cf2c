// Objects a page refers to by number (images made by the image commands), released by
// "plugin:resources|close". Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace orvik::shell::core {

class ResourceTable {
 public:
  template <class T>
  std::uint32_t add(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    std::uint32_t id = next_++;
    entries_.emplace(id, Entry{std::type_index(typeid(T)), std::move(value)});
    return id;
  }
  // The resource of that id and type, or nullptr.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(it->second.value);
  }
  bool close(std::uint32_t id);

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
  };
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, Entry> entries_;
};

// "resource id N is invalid"
std::string invalid_resource_text(std::uint64_t id);

}  // namespace orvik::shell::core
