// The one update download in progress, shared by the three update commands. It is part of the
// program's state, empty from the start; every read or change of its fields happens under
// `mutex`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

namespace orvik::main {

struct UpdateSlot {
  std::mutex mutex;
  // The current download file; absent until the first successful orvik_update_begin.
  std::optional<std::filesystem::path> path;
  // Size the page announced at the start; 0 means not announced.
  std::uint64_t total = 0;
  // Bytes appended since the last orvik_update_begin.
  std::uint64_t received = 0;
};

}  // namespace orvik::main
