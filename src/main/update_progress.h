// The payload of "orvik://update-progress", which every page receives after each update chunk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvik::main {

inline constexpr std::string_view kUpdateProgressEvent = "orvik://update-progress";

struct UpdateProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::int32_t percent = -1;
};

// -1 when nothing was announced; else received / total * 100 rounded half away from zero, at
// most 100 (a download that outgrew its announced size stays at 100).
std::int32_t update_percent(std::uint64_t received, std::uint64_t total);

// {"received":R,"total":T,"percent":P}, in this key order.
nlohmann::ordered_json update_progress_json(const UpdateProgress& progress);

}  // namespace orvik::main
