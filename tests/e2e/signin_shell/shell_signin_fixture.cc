// The shell sign-in fixture.
#include "tests/e2e/signin_shell/shell_signin_fixture.h"

#include <sstream>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "tests/e2e/commands/command_pages.h"

namespace orvik::e2e {

void ShellSigninTest::SetUp() {
  SigninE2ETest::SetUp();
  // A fatal failure or skip in the base SetUp only returns from that function, so it is checked
  // again here before the sandbox is used.
  if (IsSkipped() || HasFatalFailure()) return;
  // LC_ALL overrides LC_MESSAGES, which overrides LANG. With both removed, LANG alone decides the
  // message language, whatever the machine running the tests has set.
  sandbox().set_env("LANG", "C.UTF-8");
  sandbox().unset_env("LC_ALL");
  sandbox().unset_env("LC_MESSAGES");
}

std::string ShellSigninTest::builtin_start() {
  return service_url(std::string(kPanelPath) + "?standalone=1&sv=1.0.0.17");
}

std::string ShellSigninTest::start_with(std::string_view query) {
  return service_url(std::string(kPanelPath) + "?" + std::string(query));
}

void ShellSigninTest::store_record(std::string_view user, std::string_view refresh_token) {
  const auto record = shared_signin::new_shared_record(user, refresh_token);
  // A failed assertion leaves only this helper, not the test that called it; nothing is stored
  // then.
  ASSERT_TRUE(record.has_value());
  store_text(shared_signin::shared_record_to_json(*record).view());
}

nlohmann::json ShellSigninTest::stored_record() {
  const auto text = stored_text();
  if (!text) return nullptr;
  // Parsing does not throw: text that is not JSON gives a discarded value, which is different from
  // the null returned when nothing is stored.
  return nlohmann::json::parse(*text, nullptr, false);
}

void ShellSigninTest::serve_panel(std::string_view body) {
  StubPage page{.html = command_page(body),
                .set_cookies = {"sk_session=page-cookie; Path=/; Secure; SameSite=Lax"}};
  ASSERT_TRUE(stub().add_page(kPanelPath, page).has_value());
}

std::expected<Process, std::string> ShellSigninTest::start_shell(
    std::string_view name, std::vector<std::string> args,
    std::map<std::string, std::optional<std::string>> env) {
  // emplace keeps an entry that is already there, so a folder passed in `env` wins over the one
  // made from the name. Name "w" gives data-w and cache-w under the sandbox root; two starts with
  // the same name share both folders.
  env.emplace("XDG_DATA_HOME", (sandbox().root() / ("data-" + std::string(name))).string());
  env.emplace("XDG_CACHE_HOME", (sandbox().root() / ("cache-" + std::string(name))).string());
  return start(PROGRAM, {.args = std::move(args), .env = std::move(env)});
}

bool ShellSigninTest::wait_for_line(Process& shell, std::string_view message,
                                    std::chrono::milliseconds timeout) {
  // Every sign-in line starts with the lead, so the lead, the message and the line feed can only
  // be found as that whole line.
  return shell.wait_for_output(Stream::Stderr, std::string(kLogLead) + std::string(message) + "\n",
                               timeout);
}

int ShellSigninTest::count_lines(const Process& shell, std::string_view message) {
  // getline drops the line feed, so the wanted text has none, unlike in wait_for_line.
  const std::string wanted = std::string(kLogLead) + std::string(message);
  std::istringstream in(shell.stderr_text());
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line == wanted ? 1 : 0;
  return count;
}

std::vector<std::string> ShellSigninTest::signin_lines(const Process& shell) {
  std::istringstream in(shell.stderr_text());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(kLogLead)) lines.push_back(line.substr(kLogLead.size()));
  return lines;
}

nlohmann::json ShellSigninTest::report_where(std::string_view key, std::string_view value,
                                             std::chrono::milliseconds timeout) {
  auto report = stub().wait_for_report(
      [&](const StubReport& r) {
        // A crash report ends the wait whatever `key` is, so a broken page fails at once below
        // instead of using up the time-out.
        if (r.json.is_object() && r.json.contains("crashed")) return true;
        // A report without the member reads as "", so it matches only when `value` is empty.
        return r.json.is_object() && r.json.value(std::string(key), "") == value;
      },
      timeout);
  // The message is built only on failure, which is the only time error() may be read.
  EXPECT_TRUE(report) << key << "=" << value << ": " << report.error();
  if (!report) return nullptr;
  EXPECT_FALSE(report->json.contains("crashed")) << report->json.dump();
  return report->json;
}

std::expected<StubRequest, std::string> ShellSigninTest::panel_request(
    std::string_view query, std::size_t after, std::chrono::milliseconds timeout) {
  // One deadline covers the whole search, so requests with other queries do not extend it.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (std::size_t from = after;;) {
    // Past the deadline the difference is negative; it is raised to zero.
    const auto left = std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()));
    auto request = stub().wait_for_request(kPanelPath, left, from);
    if (!request || request->query == query) return request;
    // Skips the request just rejected: after one with index 7 the search goes on from 8. Without
    // this the same request would be found again and again.
    from = request->index + 1;
  }
}

std::size_t ShellSigninTest::request_count() {
  // If the stub cannot be asked, the test is marked as failed and the count is 0.
  auto all = stub().requests();
  EXPECT_TRUE(all.has_value());
  return all ? all->size() : 0;
}

}  // namespace orvik::e2e
