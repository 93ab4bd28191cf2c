// Percent rule and progress payload of update downloads.
#include "src/main/update_progress.h"

#include <algorithm>
#include <cmath>

namespace orvik::main {

std::int32_t update_percent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return -1;
  const double ratio = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  return static_cast<std::int32_t>(std::min(std::round(ratio), 100.0));
}

nlohmann::ordered_json update_progress_json(const UpdateProgress& progress) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  payload["received"] = progress.received;
  payload["total"] = progress.total;
  payload["percent"] = progress.percent;
  return payload;
}

}  // namespace orvik::main
