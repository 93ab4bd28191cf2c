// The shared sign-in in the real program: two shells of one machine sharing the record and
// learning of each other's sign-outs, the start-up hand-off's outcomes, the page's sign-in
// commands through the real bridge, and the command-line modes; with the real Secret Service
// and the stub service on its real host name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/shared_record.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "tests/e2e/commands/command_pages.h"
#include "tests/e2e/signin_shell/shell_signin_fixture.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

constexpr std::string_view kWipeLine =
    "signed out elsewhere: clearing this app's cookies and showing the sign-in wall";
constexpr std::string_view kHandoffLine = "start: shared session → ticket hand-off";
constexpr std::string_view kToken = "refresh-stored-0123456789";

class ShellSignin : public ShellSigninTest {};

// The page shows the stub which cookies it holds (a request of its own after the load), then
// reports where it is.
constexpr std::string_view kReportLoad =
    "await fetch('/app/cookie-check?' + location.search.slice(1), {cache: 'no-store'});\n"
    "await report({where: 'load', href: location.href});\n";

TEST_F(ShellSignin, TwoShells) {
  // Shell A signs the page in and publishes it; shell B, started afterwards, opens on the
  // service's hand-off address with a ticket of the renewed sign-in.
  serve_panel(std::string(kReportLoad) + R"JS(
    if (location.search === '?shell=a') {
      const minted = await call('orvik_signin_mint', {access: '  page-access-0123456789 '});
      await report({where: 'minted', minted});
    }
  )JS");
  const std::vector<StubReply> tickets = {
      StubReply::with_json(200, {{"ticket", "ticket-of-a-0123456789"}}),
      StubReply::with_json(200, {{"ticket", "ticket-of-b+/=0123456789"}})};
  ASSERT_TRUE(stub().script("/api/sso/ticket", tickets));
  const Json session = {{"user", {{"id", "user-42"}}},
                        {"token", "session-access-0123456789"},
                        {"refreshToken", "refresh-first-0123456789"}};
  ASSERT_TRUE(stub().script("/api/sso/client-session", StubReply::with_json(200, session)));
  ASSERT_TRUE(stub().script("/api/auth/refresh",
                            StubReply::with_json(200, {{"token", "renewed-access-0123456789"},
                                                       {"refreshToken", "refresh-second-01234"}})));

  auto a = start_shell("a", {start_with("shell=a")});
  ASSERT_TRUE(a) << a.error();
  const Json minted = report_where("where", "minted");
  EXPECT_EQ(minted["minted"], (Json{{"ok", true}, {"value", true}}));
  const auto ticket_request = stub().wait_for_request("/api/sso/ticket", 5s);
  ASSERT_TRUE(ticket_request) << ticket_request.error();
  // The token goes out as the page gave it, the spaces before it included.
  const std::string authorization = ticket_request->header("authorization");
  EXPECT_TRUE(authorization.starts_with("Bearer   page-access-0123456789")) << authorization;
  const auto session_request = stub().wait_for_request("/api/sso/client-session", 5s);
  ASSERT_TRUE(session_request) << session_request.error();
  EXPECT_EQ(session_request->body, R"({"ticket":"ticket-of-a-0123456789"})");

  // The record is the desktop's: secret-tool reads it.
  Json record = stored_record();
  ASSERT_TRUE(record.is_object()) << record.dump();
  EXPECT_EQ(record["v"], 1);
  EXPECT_EQ(record["user_id"], "user-42");
  EXPECT_EQ(record["refresh_token"], "refresh-first-0123456789");
  const std::int64_t minted_at = record["updated_at"];
  EXPECT_TRUE(wait_for_line(*a, "mint: shared record written", 5s));

  const std::size_t before_b = request_count();
  auto b = start_shell("b");
  ASSERT_TRUE(b) << b.error();
  const auto handoff = stub().wait_for_request("/api/sso/session", 30s, before_b);
  ASSERT_TRUE(handoff) << handoff.error() << "\n" << b->stderr_text();
  EXPECT_EQ(handoff->query,
            "ticket=ticket-of-b%2B%2F%3D0123456789"
            "&next=%2Fapp%2Fstarlingkeep%3Fstandalone%3D1%26sv%3D1.0.0.17");
  const auto refresh = stub().wait_for_request("/api/auth/refresh", 1s, before_b);
  ASSERT_TRUE(refresh) << refresh.error();
  EXPECT_EQ(refresh->body, R"({"refreshToken":"refresh-first-0123456789"})");
  const auto second_ticket = stub().wait_for_request("/api/sso/ticket", 1s, before_b);
  ASSERT_TRUE(second_ticket) << second_ticket.error();
  EXPECT_EQ(second_ticket->header("authorization"), "Bearer renewed-access-0123456789");
  // The session address sends the page on to its next path, the start address.
  const auto landed = panel_request("standalone=1&sv=1.0.0.17", handoff->index, 30s);
  ASSERT_TRUE(landed) << landed.error();

  record = stored_record();
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["user_id"], "user-42");
  EXPECT_EQ(record["refresh_token"], "refresh-second-01234");
  EXPECT_GE(record["updated_at"].get<std::int64_t>(), minted_at);

  ASSERT_TRUE(wait_for_line(*b, kHandoffLine, 5s));
  EXPECT_EQ(signin_lines(*a).front(), "start: own sign-in (no-record)");
  EXPECT_EQ(count_lines(*a, "start: own sign-in (no-record)"), 1);
  EXPECT_EQ(count_lines(*b, kHandoffLine), 1);
  EXPECT_EQ(signin_lines(*b).size(), 1u) << b->stderr_text();
  screenshot("handed-off");
}

// Two shells on their own start addresses (?shell=a, ?shell=b), both holding the stub's cookie;
// then shell A's page runs `script`, which signs out when the test lets it.
struct ForgetRun {
  std::optional<Process> a, b;
  std::size_t before = 0;  // requests before the sign-out
  Json result;
};

class ShellSignout : public ShellSigninTest {
 protected:
  ForgetRun run_forget(std::string_view script, bool wait_for_result = true) {
    ForgetRun run;
    serve_panel(std::string(kReportLoad) + "if (location.search === '?shell=a') {\n" +
                std::string(script) + "\n}\n");
    EXPECT_TRUE(
        stub().add_page("/app/panel", command_page("await waitGo('forget');\n"
                                                   "const r = await call('orvik_signin_forget');\n"
                                                   "await report({where: 'forgot', r});\n")));
    auto a = start_shell("a", {start_with("shell=a")});
    auto b = start_shell("b", {start_with("shell=b")});
    EXPECT_TRUE(a && b);
    if (!a || !b) return run;
    run.a = std::move(*a);
    run.b = std::move(*b);
    // Both pages have loaded and hold the stub's cookie: their next request carries it.
    for (const char* query : {"shell=a", "shell=b"}) {
      const auto checked = cookie_check(query, 0);
      EXPECT_TRUE(checked) << checked.error();
      if (checked) {
        EXPECT_NE(checked->header("cookie").find("sk_session=page-cookie"), std::string::npos);
      }
    }
    run.before = request_count();
    EXPECT_TRUE(go(stub(), "forget"));
    if (wait_for_result) run.result = report_where("where", "forgot");
    return run;
  }

  // The page's request, after its load, that shows which cookies it holds.
  std::expected<StubRequest, std::string> cookie_check(std::string_view query, std::size_t after) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (std::size_t from = after;;) {
      auto request = stub().wait_for_request(
          "/app/cookie-check",
          std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())),
          from);
      if (!request || request->query == query) return request;
      from = request->index + 1;
    }
  }

  // The shell reloads `query` without the stub's cookie after the sign-out.
  void expect_reload_without_cookie(std::string_view query, std::size_t after) {
    const auto reload = panel_request(query, after, 10s);
    ASSERT_TRUE(reload) << reload.error();
    EXPECT_EQ(reload->header("cookie").find("sk_session"), std::string::npos)
        << reload->header("cookie");
  }
};

TEST_F(ShellSignout, Elsewhere) {
  // A panel window of shell A signs out (that command asks for no own page); shell B, which
  // shows its own start address, drops its page once.
  store_record("user-1", kToken);
  ForgetRun run = run_forget(
      "await call('orvik_open_window', {url: location.origin + '/app/panel', label: "
      "'orvik-battle-f'});");
  ASSERT_TRUE(run.a && run.b);
  EXPECT_EQ(run.result["r"], (Json{{"ok", true}, {"value", true}}));
  const auto signed_out = std::chrono::steady_clock::now();
  EXPECT_TRUE(wait_for_line(*run.b, kWipeLine, 3s)) << run.b->stderr_text();
  EXPECT_LE(std::chrono::steady_clock::now() - signed_out, 3s);
  expect_reload_without_cookie("shell=b", run.before);
  EXPECT_TRUE(wait_for_line(*run.a, "forget: record removed", 1s));
  EXPECT_EQ(stored_text(), std::nullopt);
  std::this_thread::sleep_for(3500ms);  // two more checks
  EXPECT_EQ(count_lines(*run.b, kWipeLine), 1) << run.b->stderr_text();
}

TEST_F(ShellSignout, Here) {
  // Forget-here wipes and reloads its own window on the built-in start address and does not
  // take its own stamp for news; the other shell does, once.
  // The page is on its way to the start address when the call settles: what it learns is not
  // waited for; the shell's lines and its reload show what happened.
  ForgetRun run = run_forget(
      "await waitGo('forget');\n"
      "await call('orvik_signin_forget_here');",
      false);
  ASSERT_TRUE(run.a && run.b);
  EXPECT_TRUE(wait_for_line(*run.a, "forget: this app clears its cookies now", 10s));
  EXPECT_TRUE(wait_for_line(*run.b, kWipeLine, 3s)) << run.b->stderr_text();
  expect_reload_without_cookie("shell=b", run.before);
  expect_reload_without_cookie("standalone=1&sv=1.0.0.17", run.before);
  std::this_thread::sleep_for(3500ms);
  EXPECT_EQ(signin_lines(*run.a),
            (std::vector<std::string>{"start: own sign-in (no-record)", "forget: no record",
                                      "forget: this app clears its cookies now"}));
  EXPECT_EQ(count_lines(*run.b, kWipeLine), 1);
  EXPECT_GT(shared_signin::read_signed_out_at(signin_dir()), 0);
}

TEST_F(ShellSignin, SwitchOff) {
  // Off: no hand-off even with a record, no lock file, commands answer false, no watch.
  store_record("user-1", kToken);
  serve_panel(std::string(kReportLoad) + R"JS(
    const state = await call('orvik_signin_state');
    const mint = await call('orvik_signin_mint', {access: 'page-access-0123456789'});
    const share = await call('orvik_signin_share', {ticket: 'ticket-0123456789'});
    const forget = await call('orvik_signin_forget');
    await report({where: 'off', state, mint, share, forget});
  )JS");
  auto shell = start_shell("a", {}, {{"ORVIK_SHARED_SIGNIN", " 0\n"}});
  ASSERT_TRUE(shell) << shell.error();
  const Json off = report_where("where", "off");
  EXPECT_EQ(off["state"], (Json{{"ok", true}, {"value", {{"signed_in", false}}}}));
  EXPECT_EQ(off["mint"], (Json{{"ok", true}, {"value", false}}));
  EXPECT_EQ(off["share"], (Json{{"ok", true}, {"value", false}}));
  EXPECT_EQ(off["forget"], (Json{{"ok", true}, {"value", false}}));
  EXPECT_FALSE(std::filesystem::exists(signin_dir()));  // no lock was ever taken
  auto service = stub().requests("/api/auth/refresh");
  ASSERT_TRUE(service);
  EXPECT_TRUE(service->empty());

  // A sign-out from the command line (which ignores the switch) goes unnoticed here.
  const std::size_t before = request_count();
  auto signout = run(sandbox(), PROGRAM, {.args = {"--orvik-signout"}});
  ASSERT_TRUE(signout) << signout.error();
  EXPECT_EQ(signout->out, "shared sign-in: signed out (record removed)\n");
  std::this_thread::sleep_for(3500ms);
  EXPECT_FALSE(panel_request("standalone=1&sv=1.0.0.17", before, 0ms).has_value());
  EXPECT_EQ(signin_lines(*shell), std::vector<std::string>{"start: off"});
}

StubReply refreshed(std::string_view access, std::string_view refresh) {
  return StubReply::with_json(200, {{"token", access}, {"refreshToken", refresh}});
}

TEST_F(ShellSignin, StartFails) {
  serve_panel(kReportLoad);
  const std::string renewed = "refresh-renewed-0123456789";
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string reason;
    std::optional<std::string> token_after;  // the record's refresh token afterwards; none: deleted
  };
  const std::vector<Case> cases = {
      {"refresh 401",
       [&] { ASSERT_TRUE(stub().script("/api/auth/refresh", StubReply::with_json(401, {}))); },
       "refused", std::nullopt},
      {"unreachable", [&] { ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse)); }, "offline",
       std::string(kToken)},
      {"15-character refresh token",
       [&] { ASSERT_TRUE(stub().script("/api/auth/refresh", refreshed("a", "fifteen-chars-x"))); },
       "no-vault", std::string(kToken)},
      {"empty access token, ticket 401",
       [&] {
         ASSERT_TRUE(stub().script("/api/auth/refresh", refreshed("", renewed)));
         ASSERT_TRUE(stub().script("/api/sso/ticket", StubReply::with_json(401, {})));
       },
       "refused", std::nullopt},
      {"ticket 500",
       [&] {
         ASSERT_TRUE(stub().script("/api/auth/refresh", refreshed("t", renewed)));
         ASSERT_TRUE(stub().script("/api/sso/ticket", StubReply::with_json(500, {})));
       },
       "offline", renewed},
      {"lock held elsewhere",
       [&] {
         std::filesystem::create_directories(signin_dir());
         std::ofstream(signin_dir() / "device.lock") << "1\n";
       },
       "busy", std::string(kToken)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(stub().reset());
    serve_panel(kReportLoad);
    store_record("user-1", kToken);
    c.arrange();
    const auto started = std::chrono::steady_clock::now();
    auto shell = start_shell("a");
    ASSERT_TRUE(shell) << shell.error();
    EXPECT_TRUE(wait_for_line(*shell, "start: own sign-in (" + c.reason + ")", 30s))
        << shell->stderr_text();
    if (c.reason == "busy") {
      EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
    }
    EXPECT_EQ(signin_lines(*shell).size(), 1u) << shell->stderr_text();
    if (c.reason != "offline") {  // the page cannot load from a service that refuses connections
      EXPECT_TRUE(panel_request("standalone=1&sv=1.0.0.17", 0, 30s));
    }
    EXPECT_TRUE(stub().requests("/api/sso/session")->empty());
    const Json record = stored_record();
    if (c.token_after) {
      ASSERT_TRUE(record.is_object());
      EXPECT_EQ(record["refresh_token"], *c.token_after);
    } else {
      EXPECT_TRUE(record.is_null()) << record.dump();
    }
    shell->kill();
    std::filesystem::remove(signin_dir() / "device.lock");
    ASSERT_TRUE(stub().set_listen_mode(ListenMode::Accept));
  }
}

TEST_F(ShellSignin, SlowHandoffIsNotTakenOver) {
  // The start-up hand-off holds the lock across both exchanges. Each comes just inside the
  // client's time-outs (its head after 7 s, its body after another 7 s), so the holding lasts
  // about 28 s, well past the age at which a lock file counts as left by a holder that died.
  const auto slow = [](StubReply reply) {
    reply.delay = 7s;
    reply.stall_after_bytes = 1;
    reply.stall = 7s;
    return reply;
  };
  const std::string renewed = "refresh-renewed-0123456789";
  ASSERT_TRUE(stub().script("/api/auth/refresh", slow(refreshed("renewed-access", renewed))));
  ASSERT_TRUE(stub().script("/api/sso/ticket",
                            slow(StubReply::with_json(200, {{"ticket", "ticket-0123456789abc"}}))));
  serve_panel(kReportLoad);
  store_record("user-1", kToken);
  auto shell = start_shell("a");
  ASSERT_TRUE(shell) << shell.error();
  // The lock is taken before the renewal goes out.
  ASSERT_TRUE(stub().wait_for_request("/api/auth/refresh", 30s));
  std::this_thread::sleep_for(shared_signin::kStaleLockAge + 1s);

  // A second process finds a live holder, and leaves the record to it.
  const auto lock_file = signin_dir() / "device.lock";
  ASSERT_TRUE(std::filesystem::exists(lock_file));
  const auto age =
      std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(lock_file);
  EXPECT_LT(age, shared_signin::kStaleLockAge);  // kept fresh by its holder
  const auto signout = run(sandbox(), PROGRAM, {.args = {"--orvik-signout"}});
  ASSERT_TRUE(signout) << signout.error();
  EXPECT_EQ(signout->err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_EQ(signout->status.code, 2);

  EXPECT_TRUE(wait_for_line(*shell, kHandoffLine, 30s)) << shell->stderr_text();
  EXPECT_TRUE(stub().wait_for_request("/api/sso/session", 10s));
  const Json record = stored_record();
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["refresh_token"], renewed);
  EXPECT_FALSE(std::filesystem::exists(lock_file));
}

TEST_F(ShellSignin, ClosingTheWindowDuringAMintLosesNothing) {
  // The page starts a mint and closes its window while the service takes its time with the
  // session. The application ends in order: the window goes at once, the exchange in flight
  // finishes, and the record it brings is stored before the process ends with 0.
  serve_panel(std::string(kReportLoad) + R"JS(
    if (location.search === '?close') {
      const minted = call('orvik_signin_mint', {access: 'page-access-0123456789'});
      await report({where: 'minting'});
      await call('orvik_window_ctl', {op: 'close'});
      await minted;
    }
  )JS");
  ASSERT_TRUE(stub().script("/api/sso/ticket",
                            StubReply::with_json(200, {{"ticket", "ticket-0123456789abc"}})));
  StubReply session = StubReply::with_json(200, {{"user", {{"id", "user-7"}}},
                                                 {"token", "session-access-0123456789"},
                                                 {"refreshToken", "refresh-closing-0123456789"}});
  session.delay = 3s;
  ASSERT_TRUE(stub().script("/api/sso/client-session", session));
  auto shell = start_shell("a", {start_with("close")});
  ASSERT_TRUE(shell) << shell.error();
  ASSERT_TRUE(report_where("where", "minting").is_object());
  ASSERT_TRUE(stub().wait_for_request("/api/sso/client-session", 10s));

  const auto status = shell->wait_for(20s);
  ASSERT_TRUE(status.has_value()) << shell->stderr_text();
  EXPECT_TRUE(status->success()) << shell->stderr_text();
  EXPECT_EQ(count_lines(*shell, "mint: shared record written"), 1) << shell->stderr_text();
  const Json record = stored_record();
  ASSERT_TRUE(record.is_object()) << record.dump();
  EXPECT_EQ(record["refresh_token"], "refresh-closing-0123456789");
  EXPECT_FALSE(std::filesystem::exists(signin_dir() / "device.lock"));
}

TEST_F(ShellSignin, Codes) {
  // The page's mint and share failures, each with the stub scripted for it; no record is stored
  // at start, so the hand-off sends nothing.
  serve_panel(std::string(kReportLoad) + R"JS(
    if (location.search === '?main') {
      const steps = [
        ['orvik_signin_mint', {access: '   '}],
        ['orvik_signin_mint', {access: 'refused-0123456789'}],
        ['orvik_signin_mint', {access: 'unavailable-0123456789'}],
        ['orvik_signin_mint', {access: 'bad-reply-0123456789'}],
        ['orvik_signin_mint', {access: 'no-vault-0123456789'}],
        ['orvik_signin_share', {ticket: ' \t '}],
        ['orvik_signin_share', {ticket: 'ticket-refused-0123456789'}],
        ['orvik_signin_mint', {access: 'busy-0123456789'}],
        ['orvik_signin_mint', {access: 'ok-0123456789'}],
        ['orvik_signin_state', {}],
      ];
      const results = [];
      for (const [cmd, args] of steps) {
        if (cmd === 'orvik_signin_mint' && args.access.startsWith('busy')) {
          await report({where: 'lock-me'});
          await waitGo('locked');
        }
        results.push(await call(cmd, args));
        if (cmd === 'orvik_signin_mint' && args.access.startsWith('busy')) {
          await report({where: 'unlock-me'});
          await waitGo('unlocked');
        }
      }
      await report({where: 'codes', results});
      await call('orvik_open_window', {url: location.origin + '/app/starlingkeep?panel',
                                       label: 'orvik-battle-codes'});
    } else if (location.search === '?panel') {
      const mint = await call('orvik_signin_mint', {access: 'panel-0123456789'});
      const state = await call('orvik_signin_state');
      const here = await call('orvik_signin_forget_here');
      await report({where: 'panel', mint, state, here});
    }
  )JS");
  const Json ok_ticket = {{"ticket", "ticket-0123456789abc"}};
  ASSERT_TRUE(stub().script(
      "/api/sso/ticket",
      std::vector<StubReply>{StubReply::with_json(403, {}), StubReply::with_json(500, {}),
                             StubReply{.status = 200, .body = "not json"},
                             StubReply::with_json(200, ok_ticket)}));
  ASSERT_TRUE(stub().script(
      "/api/sso/client-session",
      std::vector<StubReply>{
          StubReply::with_json(
              200,
              {{"user", {{"id", "user-9"}}}, {"token", "t"}, {"refreshToken", "fifteen-chars-x"}}),
          StubReply::with_json(401, {}),
          StubReply::with_json(200, {{"user", {{"id", "user-9"}}},
                                     {"token", "t"},
                                     {"refreshToken", "refresh-minted-0123456789"}})}));
  auto shell = start_shell("a", {start_with("main")});
  ASSERT_TRUE(shell) << shell.error();

  ASSERT_TRUE(report_where("where", "lock-me").is_object());
  std::filesystem::create_directories(signin_dir());
  std::ofstream(signin_dir() / "device.lock") << "1\n";
  ASSERT_TRUE(go(stub(), "locked"));
  ASSERT_TRUE(report_where("where", "unlock-me").is_object());
  std::filesystem::remove(signin_dir() / "device.lock");
  ASSERT_TRUE(go(stub(), "unlocked"));

  const Json codes = report_where("where", "codes", 60s);
  auto failed = [](std::string_view code) { return Json{{"ok", false}, {"error", code}}; };
  EXPECT_EQ(codes["results"],
            (Json::array({failed("bad-token"), failed("refused"), failed("unavailable"),
                          failed("bad-reply"), failed("no-vault"), failed("bad-ticket"),
                          failed("refused"), failed("busy"), Json{{"ok", true}, {"value", true}},
                          Json{{"ok", true}, {"value", {{"signed_in", true}}}}})));
  // The blank token was never sent: the first ticket request carried the "refused" one.
  const auto tickets = stub().requests("/api/sso/ticket");
  ASSERT_TRUE(tickets);
  ASSERT_EQ(tickets->size(), 5u);
  EXPECT_EQ(tickets->front().header("authorization"), "Bearer refused-0123456789");
  const auto sessions = stub().requests("/api/sso/client-session");
  ASSERT_TRUE(sessions);
  ASSERT_EQ(sessions->size(), 3u);
  EXPECT_EQ(sessions->at(1).body, R"({"ticket":"ticket-refused-0123456789"})");
  EXPECT_EQ(signin_lines(*shell),
            (std::vector<std::string>{"start: own sign-in (no-record)", "mint: bad-token",
                                      "mint: refused", "mint: unavailable", "mint: bad-reply",
                                      "mint: no-vault", "adopt: bad-ticket", "adopt: refused",
                                      "mint: busy", "mint: shared record written"}));
  EXPECT_EQ(stored_record().value("refresh_token", ""), "refresh-minted-0123456789");

  // A panel window is not the application's own page.
  const Json panel = report_where("where", "panel");
  EXPECT_EQ(panel["mint"], failed("no"));
  EXPECT_EQ(panel["state"], failed("no"));
  EXPECT_EQ(panel["here"], failed("no"));
  EXPECT_EQ(stored_record().value("refresh_token", ""), "refresh-minted-0123456789");
}

}  // namespace
}  // namespace orvik::e2e
