// One address the stub service answers on, and how it answers: accepting connections,
// refusing them (no socket at all, so a connect fails at once), or holding them in a full
// listen queue that is never accepted (so a connect neither succeeds nor fails until the
// client's own connect time-out).
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

namespace orvik::stub {

enum class ListenMode { Accept, Refuse, Blackhole };

std::string_view to_string(ListenMode mode);
std::expected<ListenMode, std::string> listen_mode_from_string(std::string_view text);

class Listener {
 public:
  using ServerFactory = std::function<std::unique_ptr<httplib::Server>()>;

  Listener(std::string address, int port, ServerFactory factory);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Switches the socket to the given mode. Requests in flight on a server being stopped finish
  // first, so callers wake the stub's delays and stalls before switching away from Accept.
  std::expected<void, std::string> set_mode(ListenMode mode);
  ListenMode mode() const { return mode_; }
  std::string name() const;

 private:
  std::expected<void, std::string> start_server();
  std::expected<void, std::string> start_blackhole();
  void stop();

  std::string address_;
  int port_;
  ServerFactory factory_;
  ListenMode mode_ = ListenMode::Refuse;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int blackhole_fd_ = -1;
  int filler_fd_ = -1;
};

}  // namespace orvik::stub
