// Setting up one libcurl transfer and driving it to a goal within a deadline.
#include "platform/http/transfer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/http/proxy.h"

namespace orvik::http {
namespace {

using Transfer = Response::Transfer;

// Zeroes a buffer that may have held a token before it is freed.
void wipe(std::string& text) {
  if (text.capacity() > 0) explicit_bzero(text.data(), text.capacity());
  text.clear();
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

// The end of a header block is an empty line. A 1xx reply is followed by another block; the final
// reply's block is the one whose end makes the status and headers complete.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) {
      t->status = static_cast<int>(code);
      t->headers_done = true;
    }
  }
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->received.append(data, size * count);
  return size * count;
}

bool is_https_url(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  ok = ok && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme != nullptr &&
       std::string_view(scheme) == "https";
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return ok;
}

}  // namespace

Transfer::Transfer(std::shared_ptr<const ClientOptions> client_options)
    : options(std::move(client_options)), multi(curl_multi_init()), easy(curl_easy_init()) {}

Transfer::~Transfer() {
  if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
  if (easy != nullptr) curl_easy_cleanup(easy);
  if (multi != nullptr) curl_multi_cleanup(multi);
  // The request (Authorization header, a body with a token) and the reply (tokens, tickets).
  for (auto& line : header_lines) wipe(line);
  wipe(body);
  wipe(received);
}

std::expected<void, SendError> Transfer::prepare(const Request& request,
                                                 Deadline headers_deadline) {
  if (multi == nullptr || easy == nullptr) return std::unexpected(SendError::failed);
  if (!is_token(request.method) || !is_https_url(request.url))
    return std::unexpected(SendError::invalid_request);
  for (const auto& header : request.headers) {
    if (!header_is_valid(header)) return std::unexpected(SendError::invalid_request);
  }
  url = request.url;
  method = request.method;
  body = request.body;

  // Headers, in our own list nodes so that their text stays in buffers we wipe. "Expect:" turns
  // off libcurl's 100-continue wait for larger bodies.
  bool has_accept = false;
  for (const auto& header : request.headers) {
    has_accept = has_accept || equals_ignoring_case(header.name, "Accept");
    // "Name;" is libcurl's form for a header with an empty value ("Name:" would remove it).
    header_lines.push_back(header.value.empty() ? header.name + ";"
                                                : header.name + ": " + header.value);
  }
  if (!has_accept) header_lines.emplace_back("Accept: */*");
  header_lines.emplace_back("Expect:");
  header_nodes.resize(header_lines.size());
  for (std::size_t i = 0; i < header_lines.size(); ++i) {
    header_nodes[i].data = header_lines[i].data();
    header_nodes[i].next = i + 1 < header_nodes.size() ? &header_nodes[i + 1] : nullptr;
  }

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_NOSIGNAL, 1L);
  // Never logged: the request may carry the Authorization header.
  set(CURLOPT_VERBOSE, 0L);
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_HTTPHEADER, header_nodes.data());
  set(CURLOPT_HEADERFUNCTION, on_header);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, on_body);
  set(CURLOPT_WRITEDATA, this);
  if (options->connect_timeout)
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options->connect_timeout->count()));
  if (options->user_agent) set(CURLOPT_USERAGENT, options->user_agent->c_str());
  if (method == "POST") {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, body.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  } else if (method == "GET" && body.empty()) {
    set(CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD" && body.empty()) {
    set(CURLOPT_NOBODY, 1L);
  } else {
    set(CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!body.empty()) {
      set(CURLOPT_POSTFIELDS, body.data());
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
  }
  // The desktop's proxy as GLib sees it ("" turns off libcurl's own proxy choice); without an
  // answer, libcurl's reading of the proxy environment variables stays in force.
  if (auto desktop = desktop_proxy_for(url, headers_deadline)) {
    proxy = std::move(*desktop);
    set(CURLOPT_PROXY, proxy.c_str());
  }
  if (!ok) return std::unexpected(SendError::failed);
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) return std::unexpected(SendError::failed);
  return {};
}

std::expected<void, SendError> Transfer::drive(Deadline deadline, bool Transfer::*goal) {
  while (!(this->*goal) && !finished) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) return std::unexpected(SendError::failed);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        finished = true;
        result = message->data.result;
      }
    }
    if ((this->*goal) || finished) break;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return std::unexpected(SendError::timeout);
    const int wait_ms = static_cast<int>(std::min<long long>(left.count(), 1000));
    if (curl_multi_poll(multi, nullptr, 0, wait_ms, nullptr) != CURLM_OK)
      return std::unexpected(SendError::failed);
  }
  if (this->*goal) return {};
  // Ended before the goal: libcurl's own time-out (the connection phase) or a failure.
  if (result == CURLE_OPERATION_TIMEDOUT) return std::unexpected(SendError::timeout);
  return std::unexpected(SendError::failed);
}

}  // namespace orvik::http
