// The exchanges with the stub service on the service's real host name, over verified TLS: every
// reply case, what each request sends, and the three time-outs.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "desktop-shell/shared-signin/src/net/session_requests.h"
#include "desktop-shell/shared-signin/src/net/signin_http_client.h"
#include "desktop-shell/shared-signin/src/net/ticket.h"
#include "signin_fixture.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using shared_signin::ExchangeError;

class SigninExchange : public SigninE2ETest {
 protected:
  void SetUp() override {
    SigninE2ETest::SetUp();
    client_ = shared_signin::signin_http_client();
  }

  StubRequest only_request(std::string_view path) {
    auto requests = stub().requests(path);
    EXPECT_TRUE(requests.has_value()) << requests.error();
    EXPECT_EQ(requests ? requests->size() : 0u, 1u) << path;
    return requests && !requests->empty() ? requests->front() : StubRequest{};
  }

  shared_signin::SigninHttpClient client_;
};

TEST_F(SigninExchange, MintReplies) {
  struct Case {
    StubReply reply;
    std::optional<std::string_view> ticket;
    std::optional<ExchangeError> error;
  };
  const std::array kCases = {
      Case{StubReply::with_json(200, {{"ticket", "0123456789abcdef"}}), "0123456789abcdef", {}},
      Case{StubReply::with_json(200, {{"ticket", "0123456789abcde"}}), {}, ExchangeError::BadReply},
      Case{StubReply::with_json(200, {"0123456789abcdef"}), {}, ExchangeError::BadReply},
      Case{StubReply::with_json(200, "0123456789abcdef"), {}, ExchangeError::BadReply},
      Case{StubReply::with_json(401, {{"ticket", "0123456789abcdef"}}), {}, ExchangeError::Refused},
      Case{StubReply{.status = 403, .body = "nope"}, {}, ExchangeError::Refused},
      Case{StubReply{.status = 500, .body = "{}"}, {}, ExchangeError::Unavailable},
      Case{StubReply{.status = 204}, {}, ExchangeError::BadReply},
      Case{StubReply{.status = 200, .body = R"({"ticket":"0123456789abcdef"} trailing)"},
           {},
           ExchangeError::BadReply},
      Case{StubReply{.status = 200,
                     .body = R"({"ticket":"0123456789abcdef"})"
                             "\n"},
           "0123456789abcdef",
           {}},
      // A redirect is a status outside 200 to 299; it is not followed.
      Case{StubReply{.status = 302, .headers = {{"Location", "https://evil.test/api/sso/ticket"}}},
           {},
           ExchangeError::Unavailable},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(stub().reset().has_value());
    ASSERT_TRUE(stub().script("/api/sso/ticket", c.reply).has_value());
    const auto got = shared_signin::mint_ticket(client_, "access-token");
    ASSERT_EQ(got.has_value(), c.ticket.has_value()) << c.reply.to_json().dump();
    if (got) {
      EXPECT_EQ(got->view(), *c.ticket);
    } else {
      EXPECT_EQ(got.error(), *c.error) << c.reply.to_json().dump();
    }
    auto all = stub().requests();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 1u) << "one request, nothing followed";
  }
}

TEST_F(SigninExchange, SessionReplies) {
  struct Case {
    nlohmann::json body;
    bool ok;
  };
  const std::array kCases = {
      Case{{{"user", {{"id", "u1"}}}, {"token", "acc"}, {"refreshToken", "ref"}}, true},
      Case{{{"user", {{"id", "u1"}}}, {"token", "acc"}, {"refreshToken", ""}}, true},
      Case{{{"user", {{"id", ""}}}, {"token", "acc"}, {"refreshToken", "ref"}}, false},
      Case{{{"user", {{"id", 42}}}, {"token", "acc"}, {"refreshToken", "ref"}}, false},
      Case{{{"user", {{"id", "u1"}}}, {"refreshToken", "ref"}}, false},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(stub().reset().has_value());
    ASSERT_TRUE(
        stub().script("/api/sso/client-session", StubReply::with_json(200, c.body)).has_value());
    const auto got = shared_signin::exchange_ticket(client_, "ticket-0123456789");
    ASSERT_EQ(got.has_value(), c.ok) << c.body.dump();
    if (got) {
      EXPECT_EQ(got->user_id, "u1");
      EXPECT_EQ(got->refresh_token, c.body["refreshToken"].get<std::string>());
    } else {
      EXPECT_EQ(got.error(), ExchangeError::BadReply);
    }
  }
  ASSERT_TRUE(stub().script("/api/sso/client-session", StubReply{.status = 403}).has_value());
  EXPECT_EQ(shared_signin::exchange_ticket(client_, "t").error(), ExchangeError::Refused);
}

TEST_F(SigninExchange, RequestForm) {
  const std::string access = "  access token with spaces  ";
  ASSERT_TRUE(shared_signin::mint_ticket(client_, access).has_value());
  ASSERT_TRUE(shared_signin::exchange_ticket(client_, "the \"ticket\"\n").has_value());
  ASSERT_TRUE(shared_signin::refresh_session(client_, "refresh-0123456789").has_value());
  shared_signin::send_logout(client_, "refresh-0123456789");

  struct Expect {
    std::string_view path, body;
    std::optional<std::string> authorization;
  };
  const std::array kExpected = {
      // Sent verbatim; the trailing spaces are HTTP's optional white space after a field value,
      // which no receiver counts as part of it.
      Expect{"/api/sso/ticket", R"({"panel":"kavu-desktop"})", "Bearer   access token with spaces"},
      Expect{"/api/sso/client-session", R"({"ticket":"the \"ticket\"\n"})", std::nullopt},
      Expect{"/api/auth/refresh", R"({"refreshToken":"refresh-0123456789"})", std::nullopt},
      Expect{"/api/auth/logout", R"({"everywhere":true,"refreshToken":"refresh-0123456789"})",
             std::nullopt},
  };
  for (const auto& e : kExpected) {
    const StubRequest r = only_request(e.path);
    EXPECT_EQ(r.method, "POST") << e.path;
    EXPECT_EQ(r.target, e.path);
    EXPECT_EQ(r.body, e.body);
    EXPECT_EQ(r.header("Content-Type"), "application/json") << e.path;
    EXPECT_EQ(r.header("User-Agent"), "OrvikDesktop-Signin/0.1.0") << e.path;
    EXPECT_EQ(r.header("Accept"), "*/*") << e.path;
    EXPECT_EQ(r.headers.contains("authorization"), e.authorization.has_value()) << e.path;
    if (e.authorization) {
      EXPECT_EQ(r.header("Authorization"), *e.authorization);
    }
  }
}

TEST_F(SigninExchange, ControlCharNotSent) {
  for (std::string_view token : {"line\nfeed", "carriage\rreturn", "nul\x01"}) {
    EXPECT_EQ(shared_signin::mint_ticket(client_, token).error(), ExchangeError::Unavailable);
  }
  EXPECT_TRUE(shared_signin::mint_ticket(client_, "tab\tis fine").has_value());
  auto requests = stub().requests("/api/sso/ticket");
  ASSERT_TRUE(requests.has_value());
  EXPECT_EQ(requests->size(), 1u);
}

TEST_F(SigninExchange, RefreshReplies) {
  ASSERT_TRUE(
      stub()
          .script("/api/auth/refresh",
                  std::vector<StubReply>{
                      StubReply::with_json(200, {{"token", ""}, {"refreshToken", "r"}}),
                      StubReply::with_json(200, {{"token", "a"}}), StubReply{.status = 401}})
          .has_value());
  const auto renewed = shared_signin::refresh_session(client_, "refresh-0123456789");
  ASSERT_TRUE(renewed.has_value());
  EXPECT_EQ(renewed->token, "");
  EXPECT_EQ(renewed->refresh_token, "r");
  EXPECT_EQ(shared_signin::refresh_session(client_, "refresh-0123456789").error(),
            ExchangeError::BadReply);
  EXPECT_EQ(shared_signin::refresh_session(client_, "refresh-0123456789").error(),
            ExchangeError::Refused);
}

TEST_F(SigninExchange, HeadStallTimeout) {
  ASSERT_TRUE(stub()
                  .script("/api/sso/ticket",
                          StubReply{.body = R"({"ticket":"0123456789abcdef"})", .delay = 20s})
                  .has_value());
  std::optional<ExchangeError> error;
  const auto took = time_of([&] { error = shared_signin::mint_ticket(client_, "a").error(); });
  EXPECT_EQ(error, ExchangeError::Unavailable);
  EXPECT_GE(took, 7900ms);
  EXPECT_LT(took, 11s);
}

TEST_F(SigninExchange, BodyStallTimeout) {
  // The headers come after 3 s; the body stalls after a few bytes. The body's 8 s start afresh
  // when the headers are in, so the whole exchange takes about 11 s.
  ASSERT_TRUE(stub()
                  .script("/api/sso/ticket", StubReply{.body = R"({"ticket":"0123456789abcdef"})",
                                                       .delay = 3s,
                                                       .stall_after_bytes = 5})
                  .has_value());
  std::optional<ExchangeError> error;
  const auto took = time_of([&] { error = shared_signin::mint_ticket(client_, "a").error(); });
  EXPECT_EQ(error, ExchangeError::BadReply);
  EXPECT_GE(took, 10900ms);
  EXPECT_LT(took, 15s);
}

TEST_F(SigninExchange, ConnectTimeout) {
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Blackhole).has_value());
  std::optional<ExchangeError> error;
  const auto took = time_of([&] { error = shared_signin::exchange_ticket(client_, "t").error(); });
  EXPECT_EQ(error, ExchangeError::Unavailable);
  EXPECT_GE(took, 3900ms);
  EXPECT_LT(took, 7s);

  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse).has_value());
  const auto refused =
      time_of([&] { error = shared_signin::exchange_ticket(client_, "t").error(); });
  EXPECT_EQ(error, ExchangeError::Unavailable);
  EXPECT_LT(refused, 2s);
}

}  // namespace
}  // namespace orvik::e2e
