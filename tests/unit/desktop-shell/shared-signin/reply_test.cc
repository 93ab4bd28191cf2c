// The request body's text and the reading of the service's replies, without a network.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "desktop-shell/shared-signin/src/net/service_request.h"
#include "desktop-shell/shared-signin/src/net/session_requests.h"
#include "desktop-shell/shared-signin/src/net/ticket.h"

namespace orvik::shared_signin {
namespace {

using nlohmann::json;

TEST(RequestBody, IsCompactWithSortedKeysAndJsonEscapes) {
  // The keys go in as refreshToken, everywhere and come out sorted, so the text does not depend on
  // the order the caller wrote them in.
  EXPECT_EQ(request_body_text({{"refreshToken", "t"}, {"everywhere", true}}),
            R"({"everywhere":true,"refreshToken":"t"})");
  // Sorting goes by byte value: B (0x42) comes before a (0x61), which comes before b (0x62).
  EXPECT_EQ(request_body_text({{"b", 1}, {"B", 2}, {"a", 3}}), R"({"B":2,"a":3,"b":1})");
  EXPECT_EQ(request_body_text({{"ticket", "q\"\\\b\t\n\f\r\x01\x1f\x7f\xC3\xA9/"}}),
            "{\"ticket\":\"q\\\"\\\\\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xC3\xA9/\"}");
  // Not UTF-8: replaced rather than failing the request.
  EXPECT_EQ(request_body_text({{"ticket", "a\xFF"}}), "{\"ticket\":\"a\xEF\xBF\xBD\"}");
}

TEST(ReplyStatus, RefusedUnavailableOrBodyToRead) {
  struct Case {
    int status;
    // nullopt means that the status is no error and the body is to be read.
    std::optional<ExchangeError> error;
  };
  // Both edges of the 2xx range are covered: 199 is unavailable, while 200 and 299 are fine. Among
  // the 4xx codes here 401 and 403 count as a refusal; 400 and 404 are grouped with redirects and
  // server errors, so a caller can tell a rejected credential from a service that did not answer
  // usefully.
  constexpr std::array kCases = {
      Case{200, std::nullopt},
      Case{204, std::nullopt},
      Case{299, std::nullopt},
      Case{401, ExchangeError::Refused},
      Case{403, ExchangeError::Refused},
      Case{199, ExchangeError::Unavailable},
      Case{301, ExchangeError::Unavailable},
      Case{302, ExchangeError::Unavailable},
      Case{400, ExchangeError::Unavailable},
      Case{404, ExchangeError::Unavailable},
      Case{500, ExchangeError::Unavailable},
  };
  for (const auto& [status, error] : kCases) EXPECT_EQ(reply_status_error(status), error) << status;
}

TEST(ReplyBody, IsOneJsonValueWithWhiteSpaceOnly) {
  struct Case {
    std::string_view body;
    bool ok;
  };
  // A bare string, an array and null are all valid bodies, because the shape is checked later by
  // the *_from_reply functions. A second value after the first, a byte order mark and a string
  // holding a byte that is not UTF-8 each fail the parse.
  constexpr std::array kCases = {
      Case{R"({"a":1})", true},    Case{" [1,2] \n", true}, Case{R"("s")", true},
      Case{"null", true},          Case{"", false},         Case{R"({"a":1} x)", false},
      Case{R"({"a":1}{})", false}, Case{"{", false},        Case{"\xEF\xBB\xBF{}", false},
      Case{"\"\xFF\"", false},
  };
  for (const auto& [body, ok] : kCases) EXPECT_EQ(parse_reply_body(body).has_value(), ok) << body;
  EXPECT_EQ(parse_reply_body("").error(), ExchangeError::BadReply);
}

TEST(TicketReply, NeedsAStringOfSixteenBytes) {
  struct Case {
    std::string_view reply;
    // nullopt stands for a reply that must give BadReply.
    std::optional<std::string_view> ticket;
  };
  constexpr std::array kCases = {
      Case{R"({"ticket":"0123456789abcdef"})", "0123456789abcdef"},
      Case{R"({"ticket":"0123456789abcde"})", std::nullopt},
      Case{R"({"ticket":"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"})",
           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},  // 16 bytes
      Case{R"({"ticket":1234567890123456789})", std::nullopt},
      Case{R"({"other":"0123456789abcdef"})", std::nullopt},
      Case{R"(["0123456789abcdef"])", std::nullopt},
      Case{R"("0123456789abcdef")", std::nullopt},
  };
  for (const auto& [reply, ticket] : kCases) {
    const auto got = ticket_from_reply(json::parse(reply));
    // Must stop the test on a mismatch, because the branch below reads *ticket whenever a result
    // came back.
    ASSERT_EQ(got.has_value(), ticket.has_value()) << reply;
    if (got) {
      EXPECT_EQ(got->view(), *ticket);
    } else {
      EXPECT_EQ(got.error(), ExchangeError::BadReply);
    }
  }
}

TEST(ClientSessionReply, NeedsUserIdTokenAndRefreshToken) {
  struct Case {
    std::string_view reply;
    bool ok;
  };
  // The user id has to be a non-empty string, whereas the two tokens only have to be strings, so
  // empty ones pass. Unknown members are ignored at both levels. A null token fails just like a
  // missing one.
  constexpr std::array kCases = {
      Case{R"({"user":{"id":"u1"},"token":"a","refreshToken":"r"})", true},
      Case{R"({"user":{"id":"u1","name":"x"},"token":"","refreshToken":"","more":1})", true},
      Case{R"({"user":{"id":""},"token":"a","refreshToken":"r"})", false},
      Case{R"({"user":{"id":7},"token":"a","refreshToken":"r"})", false},
      Case{R"({"user":"u1","token":"a","refreshToken":"r"})", false},
      Case{R"({"token":"a","refreshToken":"r"})", false},
      Case{R"({"user":{"id":"u1"},"refreshToken":"r"})", false},
      Case{R"({"user":{"id":"u1"},"token":null,"refreshToken":"r"})", false},
      Case{R"({"user":{"id":"u1"},"token":"a"})", false},
      Case{R"([{"user":{"id":"u1"},"token":"a","refreshToken":"r"}])", false},
  };
  for (const auto& [reply, ok] : kCases) {
    const auto got = client_session_from_reply(json::parse(reply));
    ASSERT_EQ(got.has_value(), ok) << reply;
    if (!got) {
      EXPECT_EQ(got.error(), ExchangeError::BadReply);
    }
  }
  // The table checks only whether a reply is accepted; this one checks that each value lands in
  // its own field, which is why all three differ.
  const auto session = client_session_from_reply(
      json::parse(R"({"user":{"id":"u1"},"token":"a","refreshToken":"r"})"));
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->user_id, "u1");
  EXPECT_EQ(session->token, "a");
  EXPECT_EQ(session->refresh_token, "r");
}

TEST(RefreshReply, NeedsTokenAndRefreshTokenStrings) {
  struct Case {
    std::string_view reply;
    bool ok;
  };
  // Looser than the client session reply: the user member is not needed, and an empty user object
  // without an id does no harm. Empty token strings are accepted here too.
  constexpr std::array kCases = {
      Case{R"({"token":"a","refreshToken":"r","user":{}})", true},
      Case{R"({"token":"","refreshToken":""})", true},
      Case{R"({"token":"a"})", false},
      Case{R"({"refreshToken":"r"})", false},
      Case{R"({"token":1,"refreshToken":"r"})", false},
      Case{R"(["a","r"])", false},
  };
  for (const auto& [reply, ok] : kCases)
    EXPECT_EQ(refreshed_tokens_from_reply(json::parse(reply)).has_value(), ok) << reply;
}

TEST(Requests, WithoutAClientAreUnavailable) {
  // A default-constructed client stands for one that could not be set up. Each request has to
  // report that as Unavailable, the same error as for an unusable status, so callers need no
  // separate check.
  const SigninHttpClient none;
  EXPECT_EQ(mint_ticket(none, "token").error(), ExchangeError::Unavailable);
  EXPECT_EQ(exchange_ticket(none, "ticket").error(), ExchangeError::Unavailable);
  EXPECT_EQ(refresh_session(none, "token").error(), ExchangeError::Unavailable);
  send_logout(none, "token");  // best effort: nothing to report
}

}  // namespace
}  // namespace orvik::shared_signin
