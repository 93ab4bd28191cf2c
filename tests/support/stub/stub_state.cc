// The stub service's shared memory of routes, requests and reports.
#include "tests/support/stub/stub_state.h"

namespace orvik::stub {

void StubState::reset() {
  std::lock_guard lock(mutex_);
  routes_.clear();
  requests_.clear();
  reports_.clear();
  serial_ = 0;
  // Counted up, not set back to 0 like the serial: pause_until looks for a changed value, so
  // returning to an old one could leave a sleeper waiting.
  ++pause_generation_;
  changed_.notify_all();
}

void StubState::set_route(const std::string& host, const std::string& path,
                          std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  // Scripting a path again discards what is left of its earlier replies. An empty host makes this
  // the fallback entry that take_reply tries second.
  auto& queue = routes_[{host, path}];
  queue.assign(replies.begin(), replies.end());
}

std::optional<Reply> StubState::take_reply(const std::string& host, const std::string& path) {
  std::lock_guard lock(mutex_);
  auto it = routes_.find({host, path});
  if (it == routes_.end() || it->second.empty()) it = routes_.find({std::string(), path});
  if (it == routes_.end() || it->second.empty()) return std::nullopt;
  auto& queue = it->second;
  // Copied, because the last reply must stay queued. With A and B scripted, the first request gets
  // A and removes it; the second and all later ones get B.
  Reply r = queue.front();
  if (queue.size() > 1) queue.pop_front();
  return r;
}

// The index is taken under the same lock as the push, so it equals the entry's position in the
// log. Waiters for requests, reports and pauses share one condition variable, hence notify_all.
std::size_t StubState::append(std::vector<nlohmann::json>& log, nlohmann::json entry) {
  std::lock_guard lock(mutex_);
  std::size_t index = log.size();
  entry["index"] = index;
  log.push_back(std::move(entry));
  changed_.notify_all();
  return index;
}

std::size_t StubState::record_request(nlohmann::json entry) {
  return append(requests_, std::move(entry));
}

nlohmann::json StubState::requests(const std::string& path_filter) const {
  std::lock_guard lock(mutex_);
  auto out = nlohmann::json::array();
  for (const auto& r : requests_)
    if (path_filter.empty() || r.value("path", "") == path_filter) out.push_back(r);
  return out;
}

std::optional<nlohmann::json> StubState::wait_request(const std::string& path_filter,
                                                      std::size_t after,
                                                      std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<nlohmann::json> found;
  // A reset empties the log; a waiter then looks again from the new start.
  changed_.wait_for(lock, timeout, [&] {
    for (std::size_t i = after; i < requests_.size(); ++i) {
      if (path_filter.empty() || requests_[i].value("path", "") == path_filter) {
        found = requests_[i];
        return true;
      }
    }
    return false;
  });
  return found;
}

std::size_t StubState::add_report(nlohmann::json entry) {
  return append(reports_, std::move(entry));
}

nlohmann::json StubState::reports() const {
  std::lock_guard lock(mutex_);
  return nlohmann::json(reports_);
}

std::optional<nlohmann::json> StubState::wait_report(std::size_t after,
                                                     std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate runs before any sleep, so a report already logged returns at once. The lock is
  // held again after the wait, which keeps `after` in range below.
  if (!changed_.wait_for(lock, timeout, [&] { return reports_.size() > after; }))
    return std::nullopt;
  return reports_[after];
}

// Each sleeper remembers the generation it started with, so an interruption ends the pauses
// already running but not later ones.
bool StubState::pause_until(std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto generation = pause_generation_;
  auto interrupted = [&] { return pause_generation_ != generation; };
  if (deadline) return !changed_.wait_until(lock, *deadline, interrupted);
  changed_.wait(lock, interrupted);
  return false;
}

void StubState::interrupt_pauses() {
  std::lock_guard lock(mutex_);
  ++pause_generation_;
  changed_.notify_all();
}

std::uint64_t StubState::next_serial() {
  std::lock_guard lock(mutex_);
  return ++serial_;
}

}  // namespace orvik::stub
