// The tests' handle on the stub of the ecosystem's web service: typed calls of its control API
// (JSON over HTTPS, on the control address the harness exports as ORVIK_STUB_CONTROL).
//
// The stub answers on the service's real host names (127.0.0.1:443) and on the foreign host
// (127.0.0.2:443). It serves pages a test registers, answers the sign-in endpoints
// "/api/auth/refresh", "/api/auth/logout", "/api/sso/client-session", "/api/sso/ticket" and
// "/api/sso/session" with scripted replies (or a well-formed success), logs every request, and
// collects what pages POST to "/__stub/report" on their own origin.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvik::e2e {

// One scripted answer. The defaults make a 200 with an empty JSON body, sent at once.
struct StubReply {
  int status = 200;
  std::string body = {};
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers = {};  // a name may repeat
  std::chrono::milliseconds delay{0};  // before the status line and headers
  // Send the first stall_after_bytes bytes of the body, then stall for `stall` (nothing: until
  // the next reset or change of listening mode), then send the rest or, with drop_after_stall,
  // drop the connection. The Content-Length always announces the whole body.
  std::optional<std::size_t> stall_after_bytes = {};
  std::optional<std::chrono::milliseconds> stall = {};
  bool drop_after_stall = false;

  static StubReply with_json(int status, const nlohmann::json& body);
  nlohmann::json to_json() const;
};

// A page served under a path (any path outside "/__stub/"; the panels live under "/app/").
struct StubPage {
  std::string html = {};
  std::string content_type = "text/html; charset=utf-8";
  std::vector<std::string> set_cookies = {};  // one Set-Cookie header each
  int status = 200;
};

struct StubRequest {
  std::size_t index = 0;
  std::string method, target /* path and query as sent */, path, query, host, body, remote_addr;
  int local_port = 0;
  std::map<std::string, std::string> headers;  // names in lower case; repeats joined by ", "
  std::int64_t time_ms = 0;

  std::string header(std::string_view name) const;  // "" when absent; any letter case
  nlohmann::json json_body() const;                 // discarded value when not JSON
};

struct StubReport {
  std::size_t index = 0;
  std::string body;     // as posted
  nlohmann::json json;  // the body parsed, or null when it is not JSON
  std::string host, origin, referer;
  std::int64_t time_ms = 0;
};

enum class ListenMode {
  Accept,     // normal service
  Refuse,     // no listening socket: connections are refused at once
  Blackhole,  // a listen queue that is never accepted: connects hang until the client gives up
};

class StubClient {
 public:
  StubClient();  // uses the harness's control address and test authority

  // Forgets every route, request and report, and accepts connections again. The E2ETest
  // fixture calls it before every test.
  std::expected<void, std::string> reset();

  // Scripts the replies of a path: each request takes the next one, the last one repeats.
  // With `host`, only requests for that host (e.g. the foreign host) get them.
  std::expected<void, std::string> script(std::string_view path, StubReply reply,
                                          std::string_view host = {});
  std::expected<void, std::string> script(std::string_view path, std::vector<StubReply> replies,
                                          std::string_view host = {});
  std::expected<void, std::string> add_page(std::string_view path, StubPage page,
                                            std::string_view host = {});
  std::expected<void, std::string> add_page(std::string_view path, std::string_view html,
                                            std::string_view host = {});

  // Requests received since the last reset (all, or those for one path), oldest first.
  std::expected<std::vector<StubRequest>, std::string> requests(std::string_view path = {});
  // The first request (for `path`, when given) with index >= after, waiting up to `timeout`.
  std::expected<StubRequest, std::string> wait_for_request(std::string_view path,
                                                           std::chrono::milliseconds timeout,
                                                           std::size_t after = 0);

  std::expected<std::vector<StubReport>, std::string> reports();
  // The report with index `after` (the first one by default), waiting up to `timeout`.
  std::expected<StubReport, std::string> wait_for_report(std::chrono::milliseconds timeout,
                                                         std::size_t after = 0);
  // The first report that `match` accepts, waiting up to `timeout` overall.
  std::expected<StubReport, std::string> wait_for_report(
      const std::function<bool(const StubReport&)>& match, std::chrono::milliseconds timeout);

  // How the service addresses (not the control address) take connections.
  std::expected<void, std::string> set_listen_mode(ListenMode mode);

 private:
  struct Answer {
    long status = 0;
    std::string body;
  };
  std::expected<Answer, std::string> call(std::string_view method, std::string_view path_and_query,
                                          const std::string& body,
                                          std::chrono::milliseconds timeout);
  std::expected<nlohmann::json, std::string> call_json(std::string_view method,
                                                       std::string_view path_and_query,
                                                       const nlohmann::json& body);

  std::string base_;
  std::string ca_file_;
};

}  // namespace orvik::e2e
