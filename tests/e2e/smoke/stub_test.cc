// The stub service does what the tests of the program rely on: default and scripted replies,
// the request log, delays and stalls that trip a client's time-outs, an unreachable service,
// and reports.
#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "orvik/build_settings.h"
#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class StubServiceTest : public E2ETest {
 protected:
  // curl with a total time-out; -i puts the head before the body.
  RunResult curl(std::vector<std::string> args) {
    // These defaults go first, so a test's own options follow them. -sS hides the progress meter
    // but keeps curl's error text on stderr, which the failure messages print.
    args.insert(args.begin(), {"-sS", "--connect-timeout", "5"});
    auto r = run(sandbox(), "curl", {.args = args});
    EXPECT_TRUE(r) << r.error();
    // A non-zero exit of curl still arrives as a result, and its code is for the test to judge.
    // Only a failed run gives the empty RunResult.
    return r ? *r : RunResult{};
  }
  RunResult post(std::string_view path, const std::string& body,
                 std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "-i", "-X", "POST", "-H", "Content-Type: application/json", "--data-raw", body};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(service_url(path));
    return curl(args);
  }
};

json body_of(const RunResult& r) {
  // In a reply of "HTTP/1.1 200 OK", a blank line and "{}", the blank line is found at 15 and the
  // body starts at 19. With exceptions off, a missing or malformed body gives a discarded value
  // instead of throwing.
  auto blank = r.out.find("\r\n\r\n");
  return json::parse(blank == std::string::npos ? "" : r.out.substr(blank + 4), nullptr, false);
}

TEST_F(StubServiceTest, UnscriptedSignInEndpointsAnswerAWellFormedSuccess) {
  auto ticket = body_of(post("/api/sso/ticket", R"({"panel":"x"})"));
  // contains is false for a discarded value, so a bad reply ends the test here, before the lookup
  // below could throw.
  ASSERT_TRUE(ticket.contains("ticket")) << ticket;
  EXPECT_GE(ticket["ticket"].get<std::string>().size(), 16u);

  auto refresh = body_of(post("/api/auth/refresh", R"({"refreshToken":"r"})"));
  EXPECT_TRUE(refresh["token"].is_string() && refresh["refreshToken"].is_string()) << refresh;
  EXPECT_GE(refresh["refreshToken"].get<std::string>().size(), 16u);

  auto session = body_of(post("/api/sso/client-session", R"({"ticket":"t"})"));
  EXPECT_FALSE(session["user"]["id"].get<std::string>().empty()) << session;
  EXPECT_TRUE(session["token"].is_string() && session["refreshToken"].is_string()) << session;

  EXPECT_EQ(body_of(post("/api/auth/logout", "{}")), json::object());

  // The hand-off address redirects to its next page, but only to a path of the service.
  struct Case {
    std::string_view next, location;
  };
  // `next` is percent-encoded so that its own ? and & stay inside the one query parameter. The
  // last case decodes to "//evil.test/", which starts with a slash like a path but names another
  // host to a browser, so a test for the leading slash alone would let it through.
  constexpr std::array cases = {
      Case{"%2Fapp%2Fstarlingkeep%3Fstandalone%3D1%26sv%3D1.0.0.17",
           "/app/starlingkeep?standalone=1&sv=1.0.0.17"},
      Case{"https%3A%2F%2Fevil.test%2F", "/"},
      Case{"%2F%2Fevil.test%2F", "/"},
  };
  for (const auto& [next, location] : cases) {
    auto r = curl({"-i", service_url("/api/sso/session?ticket=abc&next=" + std::string(next))});
    EXPECT_NE(r.out.find("HTTP/1.1 302"), std::string::npos) << r.out;
    // The closing CRLF makes the match exact: without it, an expected "/" would also match
    // "/app/starlingkeep".
    EXPECT_NE(r.out.find("Location: " + std::string(location) + "\r\n"), std::string::npos)
        << next << "\n"
        << r.out;
  }
}

TEST_F(StubServiceTest, ScriptedRepliesAnswerInTurnAndEveryRequestIsLogged) {
  StubReply refused = StubReply::with_json(401, {{"error", "expired"}});
  StubReply renewed = StubReply::with_json(200, {{"token", "a"}, {"refreshToken", "b"}});
  renewed.headers = {{"Set-Cookie", "s=1; Path=/"}, {"Set-Cookie", "t=2; Path=/"}};
  // The script is set for the bare path, while the requests below add "?try=N": the query plays no
  // part in choosing the reply.
  ASSERT_TRUE(stub().script("/api/auth/refresh", {refused, renewed}));

  std::vector<std::string> statuses;
  // Three requests meet two scripted replies, so the last one gets the second reply again. Its
  // cookies are checked on that repeat, and both must be there although they share one header
  // name.
  for (int i = 0; i < 3; ++i) {
    auto r = post("/api/auth/refresh?try=" + std::to_string(i), R"({"refreshToken":"tok"})",
                  {"-H", "X-Probe: yes"});
    statuses.push_back(r.out.substr(0, r.out.find("\r\n")));
    if (i == 2) {
      EXPECT_NE(r.out.find("Set-Cookie: s=1; Path=/\r\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("Set-Cookie: t=2; Path=/\r\n"), std::string::npos) << r.out;
    }
  }
  // The last reply stays.
  EXPECT_EQ(statuses, (std::vector<std::string>{"HTTP/1.1 401 Unauthorized", "HTTP/1.1 200 OK",
                                                "HTTP/1.1 200 OK"}));

  auto logged = stub().requests("/api/auth/refresh");
  ASSERT_TRUE(logged) << logged.error();
  ASSERT_EQ(logged->size(), 3u);
  const auto& first = (*logged)[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.target, "/api/auth/refresh?try=0");
  EXPECT_EQ(first.query, "try=0");
  EXPECT_EQ(first.body, R"({"refreshToken":"tok"})");
  // The request was sent with "Content-Type", so this also checks that header lookup ignores case.
  EXPECT_EQ(first.header("content-type"), "application/json");
  EXPECT_EQ(first.header("X-Probe"), "yes");
  EXPECT_EQ(first.host, build::kServiceHost);
}

TEST_F(StubServiceTest, DelaysAndStallsTripTheClientsTimeOuts) {
  struct Case {
    std::string_view name;
    StubReply reply;
    int curl_exit;              // 28: time-out; 18: body cut short
    std::string_view received;  // the part of the body that arrived
  };
  // The 5 s waits must stay well above the 1 s that curl is given below, or the reply would
  // complete and curl would exit with 0.
  StubReply delayed{.body = "late", .delay = 5000ms};
  StubReply stalled{.body = "abcdefgh", .stall_after_bytes = 4, .stall = 5000ms};
  // With no stall, the connection closes after 4 of the 8 bytes. curl knows that more was due and
  // reports 18 at once, not a time-out.
  StubReply dropped{
      .body = "abcdefgh", .stall_after_bytes = 4, .stall = 0ms, .drop_after_stall = true};
  const std::array cases = {
      Case{"delay before the head", delayed, 28, ""},
      Case{"stall inside the body", stalled, 28, "abcd"},
      Case{"connection dropped inside the body", dropped, 18, "abcd"},
  };
  for (const auto& [name, reply, curl_exit, received] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(stub().script("/api/sso/ticket", reply));
    // An empty --data still makes this a POST. Without -i, the output is the body alone and can be
    // compared with `received`.
    auto r = curl({"--max-time", "1", "--data", "", service_url("/api/sso/ticket")});
    EXPECT_EQ(r.status.code, curl_exit) << r.err;
    EXPECT_EQ(r.out, received);
  }
}

TEST_F(StubServiceTest, AResetCutsAStallThatWouldLastForever) {
  ASSERT_TRUE(
      stub().script("/api/sso/ticket", StubReply{.body = "abcdefgh", .stall_after_bytes = 2}));
  // The client runs in the background because the test has to act while the reply hangs. It gets
  // no --max-time, so a time-out of curl's own cannot be mistaken for the effect of the reset.
  auto client = start("curl", {.args = {"-sS", "--data", "", service_url("/api/sso/ticket")}});
  ASSERT_TRUE(client) << client.error();
  // A reset that came before the request would find no stalled reply to cut.
  ASSERT_TRUE(stub().wait_for_request("/api/sso/ticket", 10s));
  ASSERT_TRUE(stub().reset());
  auto status = client->wait_for(10s);
  ASSERT_TRUE(status) << "the stalled reply outlived the reset";
  EXPECT_EQ(status->code, 18) << client->stderr_text();
}

TEST_F(StubServiceTest, TheServiceCanRefuseOrHoldConnectionsAndComeBack) {
  ASSERT_TRUE(stub().add_page("/app/starlingkeep", "up"));
  struct Case {
    ListenMode mode;
    int curl_exit;  // 7: connection refused; 28: connect time-out
  };
  // Each round ends in Accept and fetches the page, so the second mode also starts from a service
  // known to answer. Blackhole leaves the connection attempt hanging until the 1 s connect limit
  // gives 28.
  for (const auto& [mode, curl_exit] :
       {Case{ListenMode::Refuse, 7}, Case{ListenMode::Blackhole, 28}}) {
    ASSERT_TRUE(stub().set_listen_mode(mode));
    for (const auto& url : {service_url("/app/starlingkeep"), foreign_url("/app/starlingkeep")}) {
      auto r = run(sandbox(), "curl",
                   {.args = {"-sS", "--connect-timeout", "1", "--max-time", "3", url}});
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(r->status.code, curl_exit) << url << ": " << r->err;
    }
    ASSERT_TRUE(stub().set_listen_mode(ListenMode::Accept));
    auto back = curl({"--max-time", "5", service_url("/app/starlingkeep")});
    EXPECT_EQ(back.out, "up") << back.err;
  }
}

TEST_F(StubServiceTest, ReportsArriveFromPagesOfAnyOriginAndCanBeAwaitedByContent) {
  // A cross-origin page's preflight is answered for its own origin.
  auto preflight = curl({"-i", "-X", "OPTIONS", "-H", "Origin: " + foreign_url(""), "-H",
                         "Access-Control-Request-Method: POST", service_url("/__stub/report")});
  EXPECT_NE(preflight.out.find("Access-Control-Allow-Origin: " + foreign_url("") + "\r\n"),
            std::string::npos)
      << preflight.out;

  post("/__stub/report", R"({"step":"first"})");
  post("/__stub/report", "not json", {"-H", "Origin: " + foreign_url("")});
  post("/__stub/report", R"({"step":"second"})");
  auto second = stub().wait_for_report(
      [](const StubReport& r) {
        // The type is checked first because value() throws on anything but an object, and the "not
        // json" report is held as null.
        return r.json.is_object() && r.json.value("step", "") == "second";
      },
      10s);
  ASSERT_TRUE(second) << second.error();
  // Indexes count from 0 over all reports, including the one that did not parse: first is 0, "not
  // json" is 1, second is 2.
  EXPECT_EQ(second->index, 2u);

  auto all = stub().reports();
  ASSERT_TRUE(all) << all.error();
  ASSERT_EQ(all->size(), 3u);
  EXPECT_TRUE((*all)[1].json.is_null());
  EXPECT_EQ((*all)[1].body, "not json");
  EXPECT_EQ((*all)[1].origin, foreign_url(""));
  // Reports are not service requests.
  auto requests = stub().requests();
  ASSERT_TRUE(requests) << requests.error();
  EXPECT_TRUE(requests->empty());

  // This form waits for the report with index 3. The three reports so far have indexes 0 to 2, so
  // the wait has to run out.
  auto none = stub().wait_for_report(200ms, 3);
  EXPECT_FALSE(none);
}

}  // namespace
}  // namespace orvik::e2e
