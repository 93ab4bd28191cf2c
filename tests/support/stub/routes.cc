// Request handling of the stub service.
//
// Service side: every request outside "/__stub/" is logged, then answered by the route a test
// registered for its host and path, else by the default of a sign-in endpoint, else 404.
// Control side ("/__stub/..."): "report" and "health" answer on every address, so that pages
// can report on their own origin; the rest answers only on the control address, which stays up
// while the service addresses refuse or hold connections.
#include "tests/support/stub/routes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "tests/support/stub/service_defaults.h"

namespace orvik::stub {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr std::string_view kControlPrefix = "/__stub/";
constexpr std::int64_t kMaxWaitMs = 120000;

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string lower(std::string s) {
  std::ranges::transform(s, s.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The Host header without its port, in lower case.
std::string host_of(const httplib::Request& req) {
  std::string host = lower(req.get_header_value("Host"));
  if (auto colon = host.rfind(':');
      colon != std::string::npos && host.find(']') == std::string::npos)
    host.resize(colon);
  return host;
}

json headers_json(const httplib::Headers& headers) {
  json out = json::object();
  for (const auto& [name, value] : headers) {
    auto key = lower(name);
    // httplib adds these itself; they are not what the client sent.
    if (key == "remote_addr" || key == "remote_port" || key == "local_addr" || key == "local_port")
      continue;
    if (out.contains(key))
      out[key] = out[key].get<std::string>() + ", " + value;
    else
      out[key] = value;
  }
  return out;
}

json request_json(const httplib::Request& req, const std::string& listener) {
  auto q = req.target.find('?');
  return {
      {"method", req.method},
      {"target", req.target},
      {"path", req.path},
      {"query", q == std::string::npos ? std::string() : req.target.substr(q + 1)},
      {"host", host_of(req)},
      {"headers", headers_json(req.headers)},
      {"body", req.body},
      {"remote_addr", req.remote_addr},
      {"local_addr", req.local_addr},
      {"local_port", req.local_port},
      {"listener", listener},
      {"time_ms", now_ms()},
  };
}

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& res, int status, std::string_view message) {
  send_json(res, status, {{"error", message}});
}

// Sends a scripted reply, honouring its delay before the head and its stall inside the body.
void send_reply(StubState& state, const Reply& reply, httplib::Response& res) {
  if (reply.delay_ms > 0 &&
      !state.pause_until(Clock::now() + std::chrono::milliseconds(reply.delay_ms))) {
    send_error(res, 503, "stub: reply abandoned by a reset");
    return;
  }
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) {
    if (lower(name) == "content-type" || lower(name) == "content-length") continue;
    res.headers.emplace(name, value);
  }
  if (reply.stall_after_bytes < 0) {
    res.set_content(reply.body, reply.content_type);
    return;
  }
  struct Plan {
    std::string body;
    std::size_t head;
    std::int64_t stall_ms;
    bool drop;
  };
  auto plan = std::make_shared<Plan>(
      Plan{reply.body, std::min<std::size_t>(reply.body.size(), reply.stall_after_bytes),
           reply.stall_ms, reply.drop_after_stall});
  res.set_content_provider(
      plan->body.size(), reply.content_type,
      [plan, &state](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset == 0 && plan->head > 0 && !sink.write(plan->body.data(), plan->head))
          return false;
        std::optional<Clock::time_point> until;
        if (plan->stall_ms >= 0) until = Clock::now() + std::chrono::milliseconds(plan->stall_ms);
        if (!state.pause_until(until) || plan->drop) return false;
        const auto from = std::max(offset, plan->head);
        return sink.write(plan->body.data() + from, plan->body.size() - from);
      });
}

void handle_service(const RouteContext& ctx, const std::string& listener,
                    const httplib::Request& req, httplib::Response& res) {
  StubState& state = *ctx.state;
  state.record_request(request_json(req, listener));
  auto reply = state.take_reply(host_of(req), req.path);
  if (!reply) reply = default_reply(req.path, req.get_param_value("next"), state.next_serial());
  if (!reply) {
    reply = Reply{};
    reply->status = 404;
    reply->content_type = "text/plain; charset=utf-8";
    reply->body = "stub: nothing registered for " + req.path + "\n";
  }
  std::fprintf(stderr, "stub: %s %s %s -> %d\n", req.method.c_str(), host_of(req).c_str(),
               req.target.c_str(), reply->status);
  send_reply(state, *reply, res);
}

std::chrono::milliseconds wait_timeout(const httplib::Request& req) {
  std::int64_t ms = 10000;
  if (req.has_param("timeout_ms"))
    ms = std::strtoll(req.get_param_value("timeout_ms").c_str(), nullptr, 10);
  return std::chrono::milliseconds(std::clamp<std::int64_t>(ms, 0, kMaxWaitMs));
}

std::size_t after_index(const httplib::Request& req) {
  if (!req.has_param("after")) return 0;
  return static_cast<std::size_t>(std::strtoull(req.get_param_value("after").c_str(), nullptr, 10));
}

json report_json(const httplib::Request& req, const std::string& listener) {
  json entry = {
      {"body", req.body},
      {"content_type", req.get_header_value("Content-Type")},
      {"host", host_of(req)},
      {"origin", req.get_header_value("Origin")},
      {"referer", req.get_header_value("Referer")},
      {"target", req.target},
      {"listener", listener},
      {"time_ms", now_ms()},
  };
  auto parsed = json::parse(req.body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_discarded()) entry["json"] = std::move(parsed);
  return entry;
}

void handle_route(const RouteContext& ctx, const httplib::Request& req, httplib::Response& res) {
  auto body = json::parse(req.body, nullptr, false);
  if (!body.is_object() || !body.contains("path") || !body["path"].is_string())
    return send_error(res, 400, "expected {\"path\": ..., \"reply\" | \"replies\": ...}");
  std::vector<Reply> replies;
  json list =
      body.contains("replies") ? body["replies"] : json::array({body.value("reply", json())});
  if (!list.is_array() || list.empty())
    return send_error(res, 400, "replies must be a non-empty array");
  for (const auto& item : list) {
    auto reply = reply_from_json(item);
    if (!reply) return send_error(res, 400, reply.error());
    replies.push_back(std::move(*reply));
  }
  std::string host = body.contains("host") && body["host"].is_string()
                         ? lower(body["host"].get<std::string>())
                         : "";
  ctx.state->set_route(host, body["path"].get<std::string>(), std::move(replies));
  send_json(res, 200, {{"ok", true}});
}

void handle_control(const RouteContext& ctx, const std::string& listener, bool on_control_address,
                    const httplib::Request& req, httplib::Response& res) {
  StubState& state = *ctx.state;
  const std::string op = req.path.substr(kControlPrefix.size());
  // Pages post reports with fetch from their own origin; allow other origins too, so that a test
  // page on another host can report as well.
  res.set_header("Access-Control-Allow-Origin",
                 req.has_header("Origin") ? req.get_header_value("Origin") : "*");
  res.set_header("Access-Control-Allow-Credentials", "true");
  res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
  res.set_header("Access-Control-Allow-Headers",
                 req.has_header("Access-Control-Request-Headers")
                     ? req.get_header_value("Access-Control-Request-Headers")
                     : "Content-Type");
  res.set_header("Vary", "Origin");
  if (req.method == "OPTIONS") {
    res.status = 204;
    return;
  }
  if (op == "health") return send_json(res, 200, {{"ok", true}});
  if (op == "report" && req.method == "POST") {
    auto index = state.add_report(report_json(req, listener));
    std::fprintf(stderr, "stub: report %zu from %s\n", index, host_of(req).c_str());
    res.status = 204;
    return;
  }
  if (!on_control_address)
    return send_error(res, 403, "stub: control requests go to the control address");

  if (op == "reset" && req.method == "POST") {
    state.reset();
    if (auto r = ctx.set_listen_mode(ListenMode::Accept); !r)
      return send_error(res, 500, r.error());
    return send_json(res, 200, {{"ok", true}});
  }
  if (op == "route" && req.method == "POST") return handle_route(ctx, req, res);
  if (op == "listen" && req.method == "POST") {
    auto body = json::parse(req.body, nullptr, false);
    auto mode = listen_mode_from_string(body.is_object() ? body.value("mode", "") : "");
    if (!mode) return send_error(res, 400, mode.error());
    if (auto r = ctx.set_listen_mode(*mode); !r) return send_error(res, 500, r.error());
    return send_json(res, 200, {{"ok", true}, {"mode", to_string(*mode)}});
  }
  if (op == "requests" && req.method == "GET")
    return send_json(res, 200, {{"requests", state.requests(req.get_param_value("path"))}});
  if (op == "requests/wait" && req.method == "GET") {
    auto found =
        state.wait_request(req.get_param_value("path"), after_index(req), wait_timeout(req));
    return found ? send_json(res, 200, *found) : send_error(res, 408, "timeout");
  }
  if (op == "reports" && req.method == "GET")
    return send_json(res, 200, {{"reports", state.reports()}});
  if (op == "reports/wait" && req.method == "GET") {
    auto found = state.wait_report(after_index(req), wait_timeout(req));
    return found ? send_json(res, 200, *found) : send_error(res, 408, "timeout");
  }
  send_error(res, 404, "stub: no such control request: " + req.method + " " + req.path);
}

}  // namespace

void install_routes(httplib::Server& server, const RouteContext& context, std::string listener) {
  const bool control = listener == "control";
  auto handler = [context, listener, control](const httplib::Request& req, httplib::Response& res) {
    if (req.path.starts_with(kControlPrefix))
      handle_control(context, listener, control, req, res);
    else if (control)
      send_error(res, 404, "stub: the control address serves only /__stub/");
    else
      handle_service(context, listener, req, res);
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);
}

}  // namespace orvik::stub
