// The control API client over libcurl, verifying the stub's certificate with the test authority.
#include "tests/support/stub_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "tests/support/harness_env.h"

namespace orvik::e2e {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Head-room over a server-side wait, so the stub's own time-out answers first.
constexpr milliseconds kCallMargin{10000};

// The write callback for curl, which may run several times for one body, so it adds to the string.
// Returning any other count than size * n would make curl abort the transfer.
size_t append(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

std::string lower(std::string s) {
  std::ranges::transform(s, s.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Percent-encodes a query value byte by byte, leaving "/" readable. For example, "/a b&c" becomes
// "/a%20b%26c": the space is 0x20, so its high half picks '2' and its low half '0'. An unescaped
// "&" would start a new parameter.
std::string url_escape(std::string_view text) {
  std::string out;
  constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Missing fields fall back to the given defaults. The argument must be a JSON object, since
// value() throws on other kinds.
StubRequest request_from(const json& j) {
  StubRequest r;
  r.index = j.value("index", std::size_t{0});
  r.method = j.value("method", "");
  r.target = j.value("target", "");
  r.path = j.value("path", "");
  r.query = j.value("query", "");
  r.host = j.value("host", "");
  r.body = j.value("body", "");
  r.remote_addr = j.value("remote_addr", "");
  r.local_port = j.value("local_port", 0);
  r.time_ms = j.value("time_ms", std::int64_t{0});
  // Names are kept as the stub sends them. StubRequest::header lowers the name it looks up, so it
  // finds only keys that are in lower case here.
  if (auto it = j.find("headers"); it != j.end() && it->is_object())
    for (const auto& [k, v] : it->items())
      r.headers[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return r;
}

StubReport report_from(const json& j) {
  StubReport r;
  r.index = j.value("index", std::size_t{0});
  r.body = j.value("body", "");
  // A missing "json" member becomes null, the same value as a posted JSON null; `body` still tells
  // the two apart.
  r.json = j.contains("json") ? j["json"] : json();
  r.host = j.value("host", "");
  r.origin = j.value("origin", "");
  r.referer = j.value("referer", "");
  r.time_ms = j.value("time_ms", std::int64_t{0});
  return r;
}

json route_body(std::string_view path, const std::vector<StubReply>& replies,
                std::string_view host) {
  json list = json::array();
  for (const auto& r : replies) list.push_back(r.to_json());
  json body = {{"path", path}, {"replies", list}};
  // The key is left out, not sent as an empty string, when the replies are meant for every host.
  if (!host.empty()) body["host"] = host;
  return body;
}

}  // namespace

StubReply StubReply::with_json(int status, const nlohmann::json& body) {
  StubReply r;
  r.status = status;
  r.body = body.dump();
  return r;
}

// Values are grouped by header name, so a repeated name survives in a JSON object: two cookies
// become "Set-Cookie": ["a=1", "b=2"]. Order is kept among values of one name, but not between
// different names.
nlohmann::json StubReply::to_json() const {
  nlohmann::json headers_json = nlohmann::json::object();
  for (const auto& [name, value] : headers) {
    if (!headers_json.contains(name)) headers_json[name] = nlohmann::json::array();
    headers_json[name].push_back(value);
  }
  // An absent optional is sent as -1, because 0 has a meaning of its own: stall_after_bytes 0
  // stalls before the first body byte, while -1 means no stall point was set.
  return {
      {"status", status},
      {"body", body},
      {"content_type", content_type},
      {"headers", headers_json},
      {"delay_ms", delay.count()},
      {"stall_after_bytes", stall_after_bytes ? static_cast<std::int64_t>(*stall_after_bytes) : -1},
      {"stall_ms", stall ? stall->count() : -1},
      {"drop_after_stall", drop_after_stall},
  };
}

std::string StubRequest::header(std::string_view name) const {
  auto it = headers.find(lower(std::string(name)));
  return it == headers.end() ? "" : it->second;
}

// Parsing with exceptions turned off gives a discarded value on bad input, so callers test
// is_discarded() instead of catching.
nlohmann::json StubRequest::json_body() const {
  return nlohmann::json::parse(body, nullptr, false);
}

StubClient::StubClient()
    : base_(harness_env().stub_control), ca_file_(harness_env().ca_file.string()) {
  // A function-local static runs the global curl set-up once per process, however many clients are
  // created, and before the first handle is made in call().
  static const bool curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)curl_ready;
}

// Fails only when no complete HTTP exchange took place. An error status such as 408 or 500 is
// still an Answer, and the callers decide what it means.
std::expected<StubClient::Answer, std::string> StubClient::call(std::string_view method,
                                                                std::string_view path_and_query,
                                                                const std::string& body,
                                                                milliseconds timeout) {
  if (base_.empty())
    return std::unexpected("ORVIK_STUB_CONTROL is not set: not inside the end-to-end harness");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::unexpected("curl_easy_init failed");
  const std::string url = base_ + std::string(path_and_query);
  Answer answer;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  // The handle only points to this list, so the guard must keep it alive until after
  // curl_easy_perform, and it frees the list on every return path.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_guard(headers,
                                                                           &curl_slist_free_all);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Curl copies string options such as this one, so the temporary may end with the statement.
  // CURLOPT_POSTFIELDS is the exception: it keeps the pointer, and `body` must outlive the
  // transfer.
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, std::string(method).c_str());
  curl_easy_setopt(c, CURLOPT_CAINFO, ca_file_.c_str());
  // Ignores any proxy set in the environment, so the call goes straight to the control address.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
  // A wait of 5000 ms gets 15000 ms here, and a plain call with a zero timeout still gets 10000
  // ms. The margin also avoids passing 0, which curl takes as no limit.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>((timeout + kCallMargin).count()));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  if (method == "POST") {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &append);
  // Must be a std::string*, because the callback casts the untyped pointer back to that type.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer.body);
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK)
    return std::unexpected("stub control " + std::string(method) + " " + url + ": " +
                           curl_easy_strerror(rc));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

// For calls that answer at once: any status but 200 is an error. The waiting calls use call()
// directly, since they must tell a 408 apart. A null `body` is sent as empty text, not as "null".
std::expected<nlohmann::json, std::string> StubClient::call_json(std::string_view method,
                                                                 std::string_view path_and_query,
                                                                 const nlohmann::json& body) {
  auto answer = call(method, path_and_query, body.is_null() ? "" : body.dump(), milliseconds(0));
  if (!answer) return std::unexpected(answer.error());
  auto parsed = nlohmann::json::parse(answer->body, nullptr, false);
  // The status is checked before the parse result, so an error answer in plain text is reported
  // with its status and not as missing JSON.
  if (answer->status != 200)
    return std::unexpected("stub control " + std::string(path_and_query) + " answered " +
                           std::to_string(answer->status) + ": " + answer->body);
  if (parsed.is_discarded())
    return std::unexpected("stub control answered with no JSON: " + answer->body);
  return parsed;
}

std::expected<void, std::string> StubClient::reset() {
  auto r = call_json("POST", "/reset", json::object());
  if (!r) return std::unexpected(r.error());
  return {};
}

std::expected<void, std::string> StubClient::script(std::string_view path, StubReply reply,
                                                    std::string_view host) {
  return script(path, std::vector<StubReply>{std::move(reply)}, host);
}

std::expected<void, std::string> StubClient::script(std::string_view path,
                                                    std::vector<StubReply> replies,
                                                    std::string_view host) {
  // The stub repeats the last reply, so there must be one; its take_reply treats an empty queue as
  // if nothing were scripted.
  if (replies.empty()) return std::unexpected("script needs at least one reply");
  auto r = call_json("POST", "/route", route_body(path, replies, host));
  if (!r) return std::unexpected(r.error());
  return {};
}

std::expected<void, std::string> StubClient::add_page(std::string_view path, StubPage page,
                                                      std::string_view host) {
  StubReply reply;
  reply.status = page.status;
  reply.body = std::move(page.html);
  reply.content_type = std::move(page.content_type);
  // One header entry per cookie, because Set-Cookie values cannot be joined into one line.
  for (auto& cookie : page.set_cookies) reply.headers.emplace_back("Set-Cookie", std::move(cookie));
  return script(path, std::move(reply), host);
}

std::expected<void, std::string> StubClient::add_page(std::string_view path, std::string_view html,
                                                      std::string_view host) {
  return add_page(path, StubPage{.html = std::string(html)}, host);
}

std::expected<std::vector<StubRequest>, std::string> StubClient::requests(std::string_view path) {
  auto r = call_json("GET", "/requests?path=" + url_escape(path), json());
  if (!r) return std::unexpected(r.error());
  std::vector<StubRequest> out;
  for (const auto& j : (*r)["requests"]) out.push_back(request_from(j));
  return out;
}

std::expected<StubRequest, std::string> StubClient::wait_for_request(std::string_view path,
                                                                     milliseconds timeout,
                                                                     std::size_t after) {
  // The timeout goes out twice: in the query, for the stub's own wait, and to call(), which adds
  // its margin. The stub can then answer 408 before curl gives up.
  auto answer = call("GET",
                     "/requests/wait?path=" + url_escape(path) + "&after=" + std::to_string(after) +
                         "&timeout_ms=" + std::to_string(timeout.count()),
                     "", timeout);
  if (!answer) return std::unexpected(answer.error());
  if (answer->status == 408)
    return std::unexpected("no request" +
                           (path.empty() ? std::string() : " for " + std::string(path)) +
                           " within " + std::to_string(timeout.count()) + " ms");
  auto j = nlohmann::json::parse(answer->body, nullptr, false);
  if (answer->status != 200 || j.is_discarded())
    return std::unexpected("stub control: " + answer->body);
  return request_from(j);
}

std::expected<std::vector<StubReport>, std::string> StubClient::reports() {
  auto r = call_json("GET", "/reports", json());
  if (!r) return std::unexpected(r.error());
  std::vector<StubReport> out;
  for (const auto& j : (*r)["reports"]) out.push_back(report_from(j));
  return out;
}

std::expected<StubReport, std::string> StubClient::wait_for_report(milliseconds timeout,
                                                                   std::size_t after) {
  auto answer = call("GET",
                     "/reports/wait?after=" + std::to_string(after) +
                         "&timeout_ms=" + std::to_string(timeout.count()),
                     "", timeout);
  if (!answer) return std::unexpected(answer.error());
  if (answer->status == 408)
    return std::unexpected("no report within " + std::to_string(timeout.count()) + " ms");
  // Parsed without exceptions, and both checks come before report_from, which needs an object.
  auto j = nlohmann::json::parse(answer->body, nullptr, false);
  if (answer->status != 200 || j.is_discarded())
    return std::unexpected("stub control: " + answer->body);
  return report_from(j);
}

// Walks the reports in index order, asking for one at a time, until `match` accepts one. The
// deadline is fixed at the start, so rejected reports use up the same budget: with 1000 ms, a
// rejection at 400 ms leaves about 600 ms.
std::expected<StubReport, std::string> StubClient::wait_for_report(
    const std::function<bool(const StubReport&)>& match, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t next = 0;
  std::vector<std::string> seen;
  for (;;) {
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped because `left` turns negative once the deadline passes. A zero wait still returns a
    // report that is already logged, so those get checked before the search gives up.
    auto report = wait_for_report(std::max(left, milliseconds(0)), next);
    if (!report) {
      std::string msg = "no matching report within " + std::to_string(timeout.count()) + " ms";
      for (const auto& body : seen) msg += "\n  seen: " + body;
      return std::unexpected(msg);
    }
    if (match(*report)) return report;
    // Rejected bodies are kept for the failure message, which shows what arrived instead.
    seen.push_back(report->body);
    // Moves past the rejected report; asking again with the same index would return it forever.
    next = report->index + 1;
  }
}

std::expected<void, std::string> StubClient::set_listen_mode(ListenMode mode) {
  // Any mode other than Accept and Refuse is sent as "blackhole", so a new enumerator needs its
  // own branch here.
  const char* name = mode == ListenMode::Accept   ? "accept"
                     : mode == ListenMode::Refuse ? "refuse"
                                                  : "blackhole";
  auto r = call_json("POST", "/listen", {{"mode", name}});
  if (!r) return std::unexpected(r.error());
  return {};
}

}  // namespace orvik::e2e
