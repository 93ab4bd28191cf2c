// The HTTPS client against the stub of the ecosystem's web service on its real host name, over
// TLS verified against the system's authorities (which the harness extends by its test
// authority): what is sent, what comes back, redirects, and the three time-outs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/http/client.h"
#include "tests/support/e2e.h"

namespace orvik::http {
namespace {

using namespace orvik::e2e;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Tests set up the stub, send through a client built here and, where it matters, ask the stub what
// arrived, so both ends of an exchange are checked. A reply comes in two steps: send() returns
// once the status and headers are in, and read_body() fetches the rest and can fail on its own
// after a good status.
class HttpsClientTest : public E2ETest {
 protected:
  // An argument replaces the whole default, not single fields: client({.total_timeout = 800ms})
  // gets ClientOptions' own connect time-out and user agent, not the 4000 ms and the name given
  // here.
  static Client client(ClientOptions options = {.connect_timeout = 4000ms,
                                                .total_timeout = 8000ms,
                                                .user_agent = "OrvikDesktop-Signin/0.1.0"}) {
    auto built = Client::build(options);
    EXPECT_TRUE(built) << built.error();
    return *built;
  }
  // No method is named here; SendsTheRequestAndReadsTheReply checks that such a request arrives as
  // a POST.
  static Request post(std::string_view path, std::string body = "{}") {
    return {.url = service_url(path),
            .headers = {{.name = "Content-Type", .value = "application/json"}},
            .body = std::move(body)};
  }
};

TEST_F(HttpsClientTest, SendsTheRequestAndReadsTheReply) {
  ASSERT_TRUE(stub().script("/api/sso/ticket",
                            StubReply::with_json(200, {{"ticket", "0123456789abcdef"}})));
  auto request = post("/api/sso/ticket", R"({"panel":"kavu-desktop"})");
  // Marking the header sensitive must keep its value out of the client's log without keeping it
  // from the server; both halves are checked below.
  request.headers.push_back(
      {.name = "Authorization", .value = "Bearer access-token-1", .sensitive = true});

  ::testing::internal::CaptureStderr();
  // stderr is captured across both send() and read_body(), so a token logged in either step would
  // show up in `logged`.
  auto response = client().send(request);
  ASSERT_TRUE(response) << to_string(response.error());
  EXPECT_EQ(response->status(), 200);
  auto body = response->read_body();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(body) << to_string(body.error());
  EXPECT_EQ(nlohmann::json::parse(*body), (nlohmann::json{{"ticket", "0123456789abcdef"}}));
  EXPECT_EQ(logged.find("access-token-1"), std::string::npos) << logged;

  auto seen = stub().requests("/api/sso/ticket");
  ASSERT_TRUE(seen) << seen.error();
  ASSERT_EQ(seen->size(), 1u);
  const StubRequest& sent = seen->front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.body, R"({"panel":"kavu-desktop"})");
  EXPECT_EQ(sent.header("user-agent"), "OrvikDesktop-Signin/0.1.0");
  EXPECT_EQ(sent.header("accept"), "*/*");
  EXPECT_EQ(sent.header("content-type"), "application/json");
  EXPECT_EQ(sent.header("authorization"), "Bearer access-token-1");
  // Expect: 100-continue would have the client wait for an interim answer before it sends the
  // body, so no such header may go out.
  EXPECT_EQ(sent.header("expect"), "");
}

TEST_F(HttpsClientTest, DefaultClientSendsNoUserAgent) {
  // The empty braces build a plain ClientOptions instead of taking the helper's default argument,
  // which is why no user agent is set.
  auto response = client({}).send(post("/api/auth/logout"));
  ASSERT_TRUE(response) << to_string(response.error());
  auto seen = stub().requests("/api/auth/logout");
  ASSERT_TRUE(seen && seen->size() == 1);
  EXPECT_EQ(seen->front().header("user-agent"), "");
  EXPECT_EQ(seen->front().header("accept"), "*/*");
}

TEST_F(HttpsClientTest, OneClientServesSeveralThreadsAtOnce) {
  ASSERT_TRUE(stub().script("/api/sso/client-session", StubReply::with_json(200, {{"ok", true}})));
  // One const client is shared by reference, so send() has to work on it from eight threads with
  // no lock in the test.
  const Client shared = client();
  constexpr int kThreads = 8, kEach = 5;
  // Workers count good replies instead of asserting; any failed step just leaves the total short
  // of 40.
  std::atomic<int> good = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < kEach; ++k) {
        // Each body is distinct: thread 2 in its round 3 sends ticket 2 * 5 + 3 = 13, and the
        // tickets run from 0 to 39.
        auto response = shared.send(post("/api/sso/client-session",
                                         "{\"ticket\":\"" + std::to_string(i * kEach + k) + "\"}"));
        if (!response || response->status() != 200) continue;
        auto body = response->read_body();
        if (body && nlohmann::json::parse(*body) == nlohmann::json{{"ok", true}}) ++good;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(good, kThreads * kEach);
  auto seen = stub().requests("/api/sso/client-session");
  ASSERT_TRUE(seen) << seen.error();
  // Exactly 40 records also rules out a request that was silently sent twice, which the count of
  // good replies could not show.
  EXPECT_EQ(seen->size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(HttpsClientTest, NonSuccessStatusesAreStatusesAndRedirectsAreNotFollowed) {
  // Each reply carries a Location, even the 401 and the 500, so a client that followed it for
  // whatever status would leave a request at /api/moved. The 204 gets an empty body because HTTP
  // allows it none.
  for (int status : {204, 301, 302, 307, 401, 403, 500}) {
    ASSERT_TRUE(stub().script("/api/sso/client-session",
                              StubReply{.status = status,
                                        .body = status == 204 ? "" : "{\"error\":\"x\"}",
                                        .headers = {{"Location", service_url("/api/moved")}}}));
    auto response = client().send(post("/api/sso/client-session", R"({"ticket":"t"})"));
    ASSERT_TRUE(response) << status << ": " << to_string(response.error());
    EXPECT_EQ(response->status(), status);
  }
  auto moved = stub().requests("/api/moved");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_TRUE(moved->empty()) << "a redirect was followed";
}

TEST_F(HttpsClientTest, ThePeersNameIsVerified) {
  // The stub's certificate names the service hosts, not the loopback address it listens on.
  auto response = client().send({.url = "https://127.0.0.1/api/auth/logout", .body = "{}"});
  ASSERT_FALSE(response);
  // A certificate that does not match is reported as a plain failure, the same value as for a
  // refused connection, and not as a time-out.
  EXPECT_EQ(response.error(), SendError::failed);
  // A host the certificate does name is accepted on the same server.
  EXPECT_TRUE(client().send(post("/api/auth/logout")));
}

TEST_F(HttpsClientTest, ARefusedConnectionFails) {
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse));
  auto refused = client().send(post("/api/auth/refresh"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), SendError::failed);
}

TEST_F(HttpsClientTest, TimeOutsUntilTheHeaders) {
  struct Case {
    std::string_view what;
    bool blackhole;  // a connect that is never accepted; else a reply stalled before its headers
    ClientOptions options;
    std::chrono::milliseconds at_least, below;  // the time-out that applies, and the other one
  };
  // The bounds show which limit fired. In the first case an end between 500 ms and 10 s cannot
  // come from the 20 s total. In the second, an end between 800 ms and 4 s comes before both the
  // connect limit and the end of the stub's 5 s delay.
  const Case cases[] = {
      {"connection never accepted",
       true,
       {.connect_timeout = 500ms, .total_timeout = 20000ms},
       500ms,
       10000ms},
      {"reply stalled before its headers",
       false,
       {.connect_timeout = 4000ms, .total_timeout = 800ms},
       800ms,
       4000ms},
  };
  for (const auto& [what, blackhole, options, at_least, below] : cases) {
    // The second case needs its connection accepted, so the first case's blackhole must not carry
    // over.
    ASSERT_TRUE(stub().reset());
    if (blackhole) {
      ASSERT_TRUE(stub().set_listen_mode(ListenMode::Blackhole));
    } else {
      ASSERT_TRUE(stub().script("/api/auth/refresh", StubReply{.body = "{}", .delay = 5000ms}));
    }
    // The clock starts before the client is built. That can only lengthen the measured time, so
    // the lower bound stays valid and the upper one has room for it.
    auto started = Clock::now();
    auto response = client(options).send(post("/api/auth/refresh"));
    auto took = Clock::now() - started;
    ASSERT_FALSE(response) << what;
    EXPECT_EQ(response.error(), SendError::timeout) << what;
    EXPECT_GE(took, at_least) << what;
    EXPECT_LT(took, below) << what;
  }
}

TEST_F(HttpsClientTest, ABodyStalledMidwayTimesOutAfterAFreshTotal) {
  // The headers and the first five bytes, {"ref, get through before the stall, so send() succeeds
  // and the time-out falls to read_body().
  ASSERT_TRUE(stub().script(
      "/api/auth/refresh",
      StubReply{.body = R"({"refreshToken":"abcdefghijklmnop"})", .stall_after_bytes = 5}));
  auto response = client({.total_timeout = 800ms}).send(post("/api/auth/refresh"));
  ASSERT_TRUE(response) << to_string(response.error());
  EXPECT_EQ(response->status(), 200);
  // Timing starts only after send() has returned, so the 800 ms below must be a full new allowance
  // and not what send() left over.
  auto started = Clock::now();
  auto body = response->read_body();
  auto took = Clock::now() - started;
  ASSERT_FALSE(body);
  EXPECT_EQ(body.error(), SendError::timeout);
  EXPECT_GE(took, 800ms);
}

TEST_F(HttpsClientTest, TheBodyGetsItsOwnTotalTimeOut) {
  // 600 ms before the headers, then 600 ms of stall inside the body: each phase fits in the
  // 1000 ms total time-out, together they do not. The read must succeed.
  ASSERT_TRUE(stub().script(
      "/api/auth/refresh",
      StubReply{.body = R"({"ok":true})", .delay = 600ms, .stall_after_bytes = 3, .stall = 600ms}));
  auto response = client({.total_timeout = 1000ms}).send(post("/api/auth/refresh"));
  ASSERT_TRUE(response) << to_string(response.error());
  auto body = response->read_body();
  ASSERT_TRUE(body) << to_string(body.error());
  // The text must be whole: the three bytes sent before the stall, {"o, joined to those sent after
  // it.
  EXPECT_EQ(*body, R"({"ok":true})");
}

TEST_F(HttpsClientTest, AConnectionDroppedMidBodyFails) {
  // The 100 ms stall is far below the client's 8 s total, so the error must come from the dropped
  // connection. The five bytes already received must not be passed off as a complete body.
  ASSERT_TRUE(
      stub().script("/api/auth/refresh", StubReply{.body = R"({"refreshToken":"abcdefghijklmnop"})",
                                                   .stall_after_bytes = 5,
                                                   .stall = 100ms,
                                                   .drop_after_stall = true}));
  auto response = client().send(post("/api/auth/refresh"));
  ASSERT_TRUE(response) << to_string(response.error());
  auto body = response->read_body();
  ASSERT_FALSE(body);
  EXPECT_EQ(body.error(), SendError::failed);
}

TEST_F(HttpsClientTest, TheProxyFromTheEnvironmentIsUsed) {
  // A proxy on a port where nothing listens: the request fails because it went to the proxy.
  setenv("https_proxy", "http://127.0.0.1:9", 1);
  // The variable is in place while the client is built and while it sends, so the test holds
  // whichever of the two reads it.
  auto through_proxy = client().send(post("/api/auth/logout"));
  // Cleared before the first assertion, since an ASSERT that returns early would leave the proxy
  // set for later tests in this process.
  unsetenv("https_proxy");
  ASSERT_FALSE(through_proxy);
  EXPECT_EQ(through_proxy.error(), SendError::failed);
  auto seen = stub().requests("/api/auth/logout");
  ASSERT_TRUE(seen);
  // The stub is listening as usual, so its empty record is what shows that the request went
  // elsewhere and not that the service failed.
  EXPECT_TRUE(seen->empty());
}

}  // namespace
}  // namespace orvik::http
