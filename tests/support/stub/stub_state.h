// Everything the stub service remembers between requests: scripted routes, the log of
// requests, the reports pages sent back, and the means to wake every waiting request at a
// reset. Shared by all listener threads; every member function is thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/stub/reply.h"

namespace orvik::stub {

class StubState {
 public:
  // Forgets routes, requests and reports, and cuts short every delay or stall in progress.
  void reset();

  // Routes: replies for one path (and optionally one host). Each request takes the first
  // reply; the last one stays and answers every later request.
  void set_route(const std::string& host, const std::string& path, std::vector<Reply> replies);
  std::optional<Reply> take_reply(const std::string& host, const std::string& path);

  // Request log. Entries are JSON objects; the stub adds "index". Returns the index.
  std::size_t record_request(nlohmann::json entry);
  nlohmann::json requests(const std::string& path_filter) const;
  // The first request with index >= after (and the given path, when not empty), waiting up to
  // `timeout` for it.
  std::optional<nlohmann::json> wait_request(const std::string& path_filter, std::size_t after,
                                             std::chrono::milliseconds timeout);

  std::size_t add_report(nlohmann::json entry);
  nlohmann::json reports() const;
  std::optional<nlohmann::json> wait_report(std::size_t after, std::chrono::milliseconds timeout);

  // Sleeps until `deadline` (forever when absent). Returns false when a reset or a change of
  // listening mode cut the wait short; the caller then abandons its reply.
  bool pause_until(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Wakes every pause_until in progress, without forgetting anything.
  void interrupt_pauses();

  std::uint64_t next_serial();

 private:
  std::size_t append(std::vector<nlohmann::json>& log, nlohmann::json entry);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<std::string, std::string>, std::deque<Reply>> routes_;
  std::vector<nlohmann::json> requests_;
  std::vector<nlohmann::json> reports_;
  std::uint64_t pause_generation_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace orvik::stub
