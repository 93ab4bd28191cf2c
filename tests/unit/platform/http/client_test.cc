// The client's checks before anything is sent, and the failures it can show without a server:
// a refused connection and a connection whose TLS handshake is never answered.
#include "platform/http/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace orvik::http {
namespace {

using namespace std::chrono_literals;

Client client(ClientOptions options = {}) {
  auto built = Client::build(options);
  EXPECT_TRUE(built) << built.error();
  return *built;
}

TEST(Client, BuildRefusesSettingsItCannotHonour) {
  EXPECT_FALSE(Client::build({.total_timeout = 0ms}));
  EXPECT_FALSE(Client::build({.connect_timeout = -1ms}));
  EXPECT_FALSE(Client::build({.user_agent = "Agent\r\nX-Injected: 1"}));
  auto built = Client::build({.connect_timeout = 4000ms,
                              .total_timeout = 8000ms,
                              .user_agent = "OrvikDesktop-Signin/0.1.0"});
  ASSERT_TRUE(built) << built.error();
  EXPECT_EQ(built->options().total_timeout, 8000ms);
}

TEST(Client, MalformedRequestsAreNeverSent) {
  // Port 9 on loopback: were any of these sent, the result would be `failed`, not
  // `invalid_request`.
  const std::string good_url = "https://127.0.0.1:9/api/sso/ticket";
  const Request requests[] = {
      {.url = good_url,
       .headers = {{.name = "Authorization",
                    .value = "Bearer t\r\nX-Injected: 1",
                    .sensitive = true}}},
      {.url = good_url, .headers = {{.name = "Bad Name", .value = "v"}}},
      {.method = "PO ST", .url = good_url},
      {.url = "http://127.0.0.1:9/api/sso/ticket"},  // not https
      {.url = "/api/sso/ticket"},                    // not absolute
      {.url = "https://exa mple/"},
      {.url = ""},
  };
  const Client c = client();
  for (const auto& request : requests) {
    auto sent = c.send(request);
    ASSERT_FALSE(sent) << request.url;
    EXPECT_EQ(sent.error(), SendError::invalid_request) << request.url;
  }
}

// A listening socket on loopback that never accepts: the kernel completes TCP connections into
// its queue, so the client's TLS handshake waits for an answer that never comes.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(Client, FailuresWithoutAServer) {
  // Nothing listens: the connection is refused at once.
  int free_port = SilentListener().port();  // bound, then closed again
  auto refused = client().send({.url = "https://127.0.0.1:" + std::to_string(free_port) + "/"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), SendError::failed);

  // Connected but never answered: the connection time-out ends it.
  SilentListener silent;
  const std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
  auto started = std::chrono::steady_clock::now();
  auto sent = client({.connect_timeout = 300ms, .total_timeout = 20000ms}).send({.url = url});
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), SendError::timeout);
  EXPECT_LT(took, 10s);  // the connection time-out, not the total one
  // Without a connection time-out, the total time-out ends the wait for the headers.
  auto total = client({.total_timeout = 300ms}).send({.url = url});
  ASSERT_FALSE(total);
  EXPECT_EQ(total.error(), SendError::timeout);
}

}  // namespace
}  // namespace orvik::http
