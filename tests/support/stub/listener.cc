// Switching one stub address between accepting, refusing and never-accepting.
#include "tests/support/stub/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace orvik::stub {
namespace {

std::string errno_text(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

std::expected<sockaddr_in, std::string> socket_address(const std::string& address, int port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
    return std::unexpected("not an IPv4 address: " + address);
  return sa;
}

}  // namespace

std::string_view to_string(ListenMode mode) {
  switch (mode) {
    case ListenMode::Accept:
      return "accept";
    case ListenMode::Refuse:
      return "refuse";
    case ListenMode::Blackhole:
      return "blackhole";
  }
  return "accept";
}

std::expected<ListenMode, std::string> listen_mode_from_string(std::string_view text) {
  for (auto mode : {ListenMode::Accept, ListenMode::Refuse, ListenMode::Blackhole})
    if (text == to_string(mode)) return mode;
  return std::unexpected("mode must be accept, refuse or blackhole");
}

Listener::Listener(std::string address, int port, ServerFactory factory)
    : address_(std::move(address)), port_(port), factory_(std::move(factory)) {}

Listener::~Listener() { stop(); }

std::string Listener::name() const { return address_ + ":" + std::to_string(port_); }

std::expected<void, std::string> Listener::set_mode(ListenMode mode) {
  if (mode == mode_) return {};
  stop();
  std::expected<void, std::string> started;
  if (mode == ListenMode::Accept) started = start_server();
  if (mode == ListenMode::Blackhole) started = start_blackhole();
  if (!started) return started;
  mode_ = mode;
  return {};
}

std::expected<void, std::string> Listener::start_server() {
  auto server = factory_();
  if (!server || !server->is_valid())
    return std::unexpected("cannot set up the TLS server for " + name());
  errno = 0;
  if (!server->bind_to_port(address_, port_))
    return std::unexpected(errno_text("cannot listen on " + name()));
  server_ = std::move(server);
  thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
  // stop() only takes effect once the accept loop runs; wait for it, so that a quick switch
  // back cannot leave a loop nobody stops.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      thread_.join();
      server_.reset();
      return std::unexpected("the accept loop of " + name() + " did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

std::expected<void, std::string> Listener::start_blackhole() {
  auto sa = socket_address(address_, port_);
  if (!sa) return std::unexpected(sa.error());
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(errno_text("socket"));
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // A backlog of 0 holds one finished handshake; once that slot is taken, the kernel drops
  // every further SYN, and clients keep retrying until their own time-out.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&*sa), sizeof *sa) != 0 || ::listen(fd, 0) != 0) {
    auto err = errno_text("cannot listen on " + name());
    ::close(fd);
    return std::unexpected(err);
  }
  int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (filler < 0) {
    ::close(fd);
    return std::unexpected(errno_text("socket"));
  }
  ::connect(filler, reinterpret_cast<sockaddr*>(&*sa), sizeof *sa);
  pollfd p{filler, POLLOUT, 0};
  int err = 0;
  socklen_t len = sizeof err;
  if (::poll(&p, 1, 2000) != 1 || ::getsockopt(filler, SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
      err != 0) {
    ::close(filler);
    ::close(fd);
    return std::unexpected("cannot fill the listen queue of " + name());
  }
  blackhole_fd_ = fd;
  filler_fd_ = filler;
  return {};
}

void Listener::stop() {
  if (server_) {
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }
  if (filler_fd_ >= 0) ::close(filler_fd_);
  if (blackhole_fd_ >= 0) ::close(blackhole_fd_);
  filler_fd_ = blackhole_fd_ = -1;
  mode_ = ListenMode::Refuse;
}

}  // namespace orvik::stub
