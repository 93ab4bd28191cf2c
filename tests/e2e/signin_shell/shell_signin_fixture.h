// The fixture of the shared sign-in's end-to-end tests in the real program: the sandbox's
// Secret Service and sign-in directory seen from the test, the stub's panel page, and shells
// started as separate processes of the program, each with a web data folder of its own (two
// shells of the ecosystem on one machine share the sign-in, never their browsing data).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tests/e2e/signin/signin_fixture.h"

namespace orvik::e2e {

inline constexpr std::string_view kPanelPath = "/app/starlingkeep";
inline constexpr std::string_view kLogLead = "[orvik-signin] ";

class ShellSigninTest : public SigninE2ETest {
 protected:
  void SetUp() override;

  // The built-in start address, and a start address on its host with the query `query`.
  static std::string builtin_start();
  static std::string start_with(std::string_view query);

  // Stores a valid record for `user` with `refresh_token`.
  void store_record(std::string_view user, std::string_view refresh_token);
  // The stored record as JSON, or null when none is stored.
  nlohmann::json stored_record();

  // Serves the panel page at kPanelPath: the command prelude and `body`, and a cookie.
  void serve_panel(std::string_view body);

  // A shell: the program with `args`, the web data of shell `name` and the extra environment.
  std::expected<Process, std::string> start_shell(
      std::string_view name, std::vector<std::string> args = {},
      std::map<std::string, std::optional<std::string>> env = {});
  // Waits for the stderr line "[orvik-signin] " + `message` (a whole line).
  static bool wait_for_line(Process& shell, std::string_view message,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // How many whole stderr lines equal "[orvik-signin] " + `message`.
  static int count_lines(const Process& shell, std::string_view message);
  // The sign-in lines of the shell's stderr, in order, without the lead.
  static std::vector<std::string> signin_lines(const Process& shell);

  // The first report from a page whose member `key` is `value`.
  nlohmann::json report_where(std::string_view key, std::string_view value,
                              std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The first request for the panel page after request index `after` whose query is `query`.
  std::expected<StubRequest, std::string> panel_request(std::string_view query, std::size_t after,
                                                        std::chrono::milliseconds timeout);
  // How many requests the stub has seen so far.
  std::size_t request_count();
};

}  // namespace orvik::e2e
