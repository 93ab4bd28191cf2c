// A foreign page in the shell's window, which has the global command interface like every
// top-level page, calls the panel's commands while the window is on its way to a page of the
// service host: the view's address then already names the service, but the calls come from the
// foreign document and must be refused, whatever set the window moving.
#include <filesystem>

#include <gtest/gtest.h>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "orvik/build_settings.h"
#include "tests/e2e/commands/command_pages.h"
#include "tests/support/e2e.h"
#include "tests/support/secret_tool.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The service page the window heads for answers only after this long, and then with no
// content, so that the window stays on the foreign page and that page can report what it saw
// (a navigation the shell started cannot be stopped from the page).
constexpr auto kSlow = 4000ms;

// The panel's start page, per variant: it sends the window to the foreign page (as a link
// would), first doing what the variant needs from the panel.
std::string start_page(std::string_view variant) {
  const std::string foreign = foreign_url("/top?v=" + std::string(variant));
  if (variant == "forget") {
    // Forgets the sign-in here, whose reload of the start address comes once the service has
    // answered the sign-out, after the foreign page is shown.
    return command_page(
        "await waitGo('forget');\nipc.invoke('orvik_signin_forget_here', {});\n"
        "location.href = '" +
        foreign + "';");
  }
  if (variant == "panel") {
    return command_page(
        "await call('orvik_open_window', {url: location.origin + "
        "'/app/starlingkeep/panel', label: 'orvik-battle-1'});");
  }
  // After the load, so that the foreign page gets a history entry of its own to go back from.
  return command_page(
      "if (document.readyState !== 'complete') await new Promise((r) => "
      "addEventListener('load', r));\nawait sleep(100);\nlocation.href = '" +
      foreign + "';");
}

// The foreign page: tries the commands at once, then sets off the variant's navigation and
// keeps trying. While a navigation of the window is on its way, WebKit holds back the old
// document's own network requests (they go out again once it is over), which is how the page
// tells that the window is waiting: its rounds then are marked `pending`, and reported once the
// page can reach the stub again.
std::string foreign_page() {
  return command_page(R"JS(
    const v = new URLSearchParams(location.search).get('v');
    const script = btoa('#!/bin/sh\ntouch "$HOME/owned"\n');
    const timeout = (ms, value) => new Promise((r) => setTimeout(() => r(value), ms));
    const attempt = async () => {
      const results = [];
      for (const [cmd, args] of [
          ['orvik_signin_state'],
          ['orvik_update_begin', {filename: 'evil.appimage', total: atob(script).length}],
          ['orvik_update_chunk', {data: script}],
          ['orvik_update_install'],
          ['orvik_signin_share', {ticket: 'evil-ticket'}],
          ['orvik_gate_open'],
          ['tts_available'],
          ['plugin:app|name']]) {
        results.push(await Promise.race([call(cmd, args), timeout(2000, {ok: false, error: 'no answer'})]));
      }
      return results;
    };
    const reachable = () => Promise.race([
        fetch('/ping', {cache: 'no-store'}).then(() => true, () => false), timeout(300, false)]);
    await report({v, round: 0, results: await attempt()});
    const go = {
      plain: () => { location.href = 'https://' + SERVICE + '/app/starlingkeep/slow'; },
      panel: () => { location.href = 'https://' + SERVICE + '/app/starlingkeep/slow'; },
      redirect: () => { location.href = '/go-slow'; },
      nocontent: () => { location.href = '/go-empty'; },
      back: () => { history.back(); },
    }[v];
    if (go) go();
    // Rounds go on long enough for a slow machine to start the sign-out in another process and
    // for the watcher's next check, and end early once rounds were held and the wait is over. A
    // report sent as the window sets off may be held back for good, so the page never waits on
    // one: a report not through within a second is sent again at the end.
    const held = [];
    const later = [];
    const send = (o) => Promise.race([report(o).then(() => true, () => false), timeout(1000, false)]);
    const until = Date.now() + 40000;
    for (let round = 1; Date.now() < until && held.length < 3; ++round) {
      const results = await attempt();
      const pending = !(await reachable());
      if (pending) {
        held.push({v, round, pending, results});
      } else {
        if (!(await send({v, round, pending, results}))) later.push({v, round, pending, results});
        if (held.length > 0) break;
      }
      await sleep(20);
    }
    // Every navigation here ends in an empty answer, after which the page can reach the stub
    // again. It is not stopped from the page: that could cancel a redirect before the service
    // host is asked, and the test waits for that request.
    for (let i = 0; i < 100 && !(await reachable()); ++i) await sleep(50);
    for (const r of held) await report(r);
    for (const r of later) await report(r);
  )JS");
}

struct Variant {
  std::string_view name;
  std::string_view pending_path;  // the service-host request the window waits for
};

class ForeignDocumentE2E : public E2ETest {
 protected:
  void SetUp() override {
    E2ETest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox().set_env("LANG", "C.UTF-8");
  }

  static StubReply html(std::string body) {
    return StubReply{.body = std::move(body),
                     .content_type = "text/html; charset=utf-8",
                     .headers = {{"Cache-Control", "no-store"}}};
  }
  static StubReply slow() { return StubReply{.status = 204, .delay = kSlow}; }

  // Serves the variant's pages: the start page (fast the first time, slow after), the foreign
  // page with its redirects, the slow service page, the empty answer and the panel page.
  void serve(std::string_view variant) {
    const std::string start = "/app/starlingkeep/home-" + std::string(variant);
    const std::string page = start_page(variant);
    ASSERT_TRUE(stub().script(start, std::vector<StubReply>{html(page), slow()}));
    std::string foreign = foreign_page();
    const std::string service_host(build::kServiceHost);
    foreign.insert(foreign.find("<script>") + 8, "const SERVICE = '" + service_host + "';\n");
    ASSERT_TRUE(stub().add_page("/top", foreign, harness_env().foreign_host));
    ASSERT_TRUE(stub().script(
        "/go-slow",
        StubReply{.status = 302, .headers = {{"Location", service_url("/app/starlingkeep/slow")}}},
        harness_env().foreign_host));
    ASSERT_TRUE(stub().script(
        "/go-empty",
        StubReply{.status = 302, .headers = {{"Location", service_url("/app/starlingkeep/empty")}}},
        harness_env().foreign_host));
    ASSERT_TRUE(stub().script("/app/starlingkeep/slow", slow()));
    ASSERT_TRUE(stub().script("/app/starlingkeep", slow()));  // the built-in start address
    ASSERT_TRUE(stub().script("/app/starlingkeep/empty", StubReply{.status = 204}));
    ASSERT_TRUE(
        stub().add_page("/app/starlingkeep/panel",
                        command_page("location.href = '" + foreign_url("/top?v=panel") + "';")));
  }

  // Every report of the foreign page: each of its calls refused by the permission check. True
  // when one of the rounds was made while the window was on its way (marked pending, or sent
  // after `after_ms`), waiting up to 20 s for one: rounds held back while the window waited
  // arrive once its navigation is over.
  bool all_refused_and_one_after(std::string_view variant, std::int64_t after_ms) {
    const auto qualifies = [&](const StubReport& r) {
      return r.json.is_object() && r.json.value("v", "") == variant &&
             (r.time_ms > after_ms || r.json.value("pending", false));
    };
    (void)stub().wait_for_report(qualifies, 20s);
    auto reports = stub().reports();
    EXPECT_TRUE(reports) << reports.error();
    if (!reports) return false;
    bool after = false;
    int rounds = 0;
    for (const StubReport& r : *reports) {
      if (!r.json.is_object()) continue;
      EXPECT_FALSE(r.json.contains("crashed")) << r.body;
      if (r.json.value("v", "") != variant) continue;
      ++rounds;
      if (qualifies(r)) after = true;
      for (const Json& result : r.json["results"]) {
        EXPECT_EQ(result.value("ok", true), false) << variant << ": " << r.body;
        const std::string text = result.value("error", "");
        EXPECT_TRUE(text.starts_with("Command ") && text.ends_with(" not allowed by ACL"))
            << variant << " round " << r.json["round"] << ": " << text;
      }
    }
    EXPECT_GT(rounds, 0) << variant;
    return after;
  }

  // When the stub received request number `nth` (from 0) for `path`, waiting for it.
  std::int64_t request_time(std::string_view path, std::size_t nth = 0) {
    std::size_t after = 0;
    for (std::size_t i = 0;; ++i) {
      auto request = stub().wait_for_request(path, 30s, after);
      EXPECT_TRUE(request) << path << ": " << request.error();
      if (!request) return INT64_MAX;
      if (i == nth) return request->time_ms;
      after = request->index + 1;
    }
  }

  void expect_nothing_happened() {
    EXPECT_FALSE(std::filesystem::exists(sandbox().temp_dir() / "orvik-update" / "evil.appimage"));
    EXPECT_FALSE(std::filesystem::exists(sandbox().home() / "owned"));
    auto requests = stub().requests();
    ASSERT_TRUE(requests) << requests.error();
    for (const StubRequest& r : *requests) {
      EXPECT_EQ(r.body.find("evil-ticket"), std::string::npos) << r.target;
      EXPECT_FALSE(r.path.starts_with("/api/sso/")) << r.target;
    }
  }

  // Once the panel waits to forget the sign-in: a record to forget, whose sign-out the service
  // takes a second to answer.
  void signed_in_with_a_slow_sign_out() {
    ASSERT_TRUE(stub().wait_for_request("/app/go/forget", 30s));
    const auto record = shared_signin::new_shared_record("user-1", "refresh-token-of-user-1");
    ASSERT_TRUE(record);
    ASSERT_TRUE(secret_store(sandbox(),
                             {{"service", "ir.orvik.desktop.signin"}, {"username", "shared"}},
                             shared_signin::shared_record_to_json(*record).view()));
    ASSERT_TRUE(stub().script("/api/auth/logout", StubReply{.delay = 1000ms}));
    ASSERT_TRUE(go(stub(), "forget"));
  }

  // The foreign page has reported its first round: it is the window's document.
  void wait_for_foreign_page(std::string_view variant) {
    auto first = stub().wait_for_report(
        [&](const StubReport& r) { return r.json.is_object() && r.json.value("v", "") == variant; },
        30s);
    ASSERT_TRUE(first) << variant << ": " << first.error();
  }

  // One run of a variant: the program on the variant's start page, the foreign page's calls
  // refused, nothing done for it. True when one of its calls was made while the window waited
  // for the `nth` request (from 0) for `pending`. When the shell itself moves the window, WebKit
  // may suspend the foreign page at once, before it makes a call: such a run shows nothing
  // either way, and the variant is run again.
  bool run_once(std::string_view variant, std::string_view pending, std::size_t nth) {
    EXPECT_TRUE(stub().reset());
    serve(variant);
    auto app =
        start(PROGRAM, {.args = {service_url("/app/starlingkeep/home-" + std::string(variant))}});
    EXPECT_TRUE(app) << app.error();
    if (!app) return false;
    if (variant == "forget") signed_in_with_a_slow_sign_out();
    wait_for_foreign_page(variant);
    if (variant == "watch") {
      // The user signs out in another shell: the watcher clears the data and loads the start
      // address.
      auto signout = run(sandbox(), PROGRAM, {.args = {"--orvik-signout"}});
      EXPECT_TRUE(signout && signout->status.success())
          << (signout ? signout->err : signout.error());
    }
    const std::int64_t pending_since = request_time(pending, nth);
    const bool seen = all_refused_and_one_after(variant, pending_since);
    expect_nothing_happened();
    EXPECT_TRUE(app->running()) << app->stderr_text();
    (void)app->kill();
    return seen;
  }

  void run_variant(std::string_view variant, std::string_view pending, std::size_t nth) {
    SCOPED_TRACE(std::string(variant));
    // Another run only after one that showed nothing and failed nothing.
    const auto failures = [] {
      return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    const int before = failures();
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen && failures() == before; ++attempt)
      seen = run_once(variant, pending, nth);
    EXPECT_TRUE(seen) << "no call was made while the window waited for " << pending;
  }
};

TEST_F(ForeignDocumentE2E, CallsFromAForeignPageAreRefusedWhileTheWindowHeadsForTheService) {
  // Each variant: what sets the window moving, and the request it then waits for (the
  // how-many-th request for that path).
  struct Case {
    std::string_view variant;
    std::string_view pending;
    std::size_t nth;
  };
  const Case cases[] = {
      {"plain", "/app/starlingkeep/slow", 0},        // the page navigates to a slow service page
      {"redirect", "/app/starlingkeep/slow", 0},     // a foreign address redirects there
      {"nocontent", "/app/starlingkeep/empty", 0},   // redirected to an empty answer: it stays
      {"back", "/app/starlingkeep/home-back", 1},    // history.back() to the panel
      {"panel", "/app/starlingkeep/slow", 0},        // in a panel window
      {"forget", "/app/starlingkeep", 0},            // the shell's reload after forget-here
      {"watch", "/app/starlingkeep/home-watch", 1},  // the sign-out watcher's reload
  };
  for (const auto& [variant, pending, nth] : cases) run_variant(variant, pending, nth);
}

}  // namespace
}  // namespace orvik::e2e
