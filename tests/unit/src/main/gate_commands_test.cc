// Gate, ready and the start of a further shell process.
#include "src/main/gate_commands.h"

#include <gtest/gtest.h>

#include "orvik/build_settings.h"
#include "tests/unit/src/main/command_call.h"
#include "tests/unit/src/main/standins.h"
#include "tests/unit/support/fake_window.h"

namespace orvik::main {
namespace {

using test::dispatch;
using test::text_of;

std::string on_host(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(build::kServiceHost) + std::string(after);
}

TEST(GateCommands, OpenShowAndReadyFromTheOwnPage) {
  // Path, query and fragment differ from the start address here, because the gate judges only
  // scheme, host and label.
  auto main_window =
      std::make_shared<orvik::fakes::FakeWindow>("main", on_host("https://", "/app/other?x#y"));
  // A successful result reads "(value) " and its JSON, while a failure gives its bare text, so one
  // string comparison tells the two apart.
  for (const char* name : {"orvik_gate_open", "orvik_gate_show"})
    EXPECT_EQ(text_of(dispatch(name, shell::Json::object(), main_window).result), "(value) null");
  // The open and the show command each come down to one show call on the window, hence two entries
  // after the loop.
  EXPECT_EQ(main_window->calls(), (std::vector<std::string>{"show", "show"}));
  // The body is a raw byte instead of a JSON object. This fails if ready starts to demand a JSON
  // body.
  EXPECT_EQ(text_of(dispatch("orvik_app_ready", shell::Bytes{9}, main_window).result),
            "(value) null");
  EXPECT_EQ(main_window->calls().size(), 2u);  // ready does nothing else
}

TEST(GateCommands, RefusedAwayFromTheOwnPage) {
  // Each window breaks one condition while keeping the others: a wrong label on the right address,
  // http in place of https, and a foreign host under the label main.
  const std::vector<std::shared_ptr<orvik::fakes::FakeWindow>> windows = {
      std::make_shared<orvik::fakes::FakeWindow>("orvik-battle-1", on_host("https://", "/")),
      std::make_shared<orvik::fakes::FakeWindow>("main", on_host("http://", "/")),
      std::make_shared<orvik::fakes::FakeWindow>("main", "https://evil.test/"),
  };
  for (const auto& window : windows) {
    EXPECT_EQ(text_of(dispatch("orvik_gate_open", shell::Json::object(), window).result),
              kGateRefused);
    EXPECT_EQ(text_of(dispatch("orvik_gate_show", shell::Json::object(), window).result),
              kGateRefused);
    EXPECT_EQ(text_of(dispatch("orvik_app_ready", shell::Json::object(), window).result),
              kReadyRefused);
    // The refusal has to come before the window is touched. A command that showed the window and
    // then refused would pass the text checks above and fail here.
    EXPECT_TRUE(window->calls().empty());
  }
}

TEST(GateCommands, ShowFailureIsPassedOn) {
  auto main_window = std::make_shared<orvik::fakes::FakeWindow>("main", on_host("https://", "/"));
  main_window->fail("show", "the window is being destroyed");
  EXPECT_EQ(text_of(dispatch("orvik_gate_open", shell::Json::object(), main_window).result),
            "the window is being destroyed");
}

TEST(GateCommands, NoWindowGivesTheShellText) {
  // No window is handed over, so the command cannot get its window argument and fails before any
  // own-page check.
  const auto result = dispatch("orvik_gate_open", shell::Json::object()).result;
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("invalid args `window` for command `orvik_gate_open`: "))
      << result.error();
}

TEST(OpenAppWindow, RefusesAddressesOffTheStartHost) {
  struct Case {
    std::string url;
    std::string_view text;
  };
  // Parsing comes before the host check. The first three are not absolute addresses and get
  // kBadAddress; the others parse but differ in scheme or host. The right host under wss is still
  // refused, so the scheme must be https.
  const std::vector<Case> cases = {
      {"/app/starlingkeep", kBadAddress},
      {"app.orvik", kBadAddress},
      {"", kBadAddress},
      {on_host("http://", "/"), kForeignHostRefused},
      {on_host("https://www.", "/"), kForeignHostRefused},
      {"https://evil.test/", kForeignHostRefused},
      {on_host("wss://", "/"), kForeignHostRefused},
  };
  for (const auto& [url, text] : cases)
    EXPECT_EQ(text_of(dispatch("orvik_open_app_window", shell::Json{{"url", url}}).result), text)
        << url;
}

TEST(OpenAppWindow, StartsTheProgramWithTheSerialisedAddress) {
  test::StandIns dir;
  // The log lies inside dir. The variable naming it must be set before the first dispatch, because
  // a process gets its environment when it starts.
  const auto log = dir.logs() / "restart.log";
  ::setenv("ORVIK_TEST_RESTART_LOG", log.c_str(), 1);
  const std::string upper_host = [] {
    std::string h(build::kServiceHost);
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return h;
  }();
  // In the first pair the scheme and host become lower case, the default port 443 goes and the
  // empty path becomes "/". The second keeps its user information, port 8443, query and fragment,
  // so it comes back unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"HTTPS://" + upper_host + ":443", on_host("https://", "/")},
      {on_host("https://u:p@", ":8443/app/x?q=1#f"), on_host("https://u:p@", ":8443/app/x?q=1#f")},
  };
  std::vector<std::string> expected;
  for (const auto& [url, serialised] : cases) {
    EXPECT_EQ(text_of(dispatch("orvik_open_app_window", shell::Json{{"url", url}}).result),
              "(value) null");
    expected.push_back(serialised);
  }
  // The new processes run on their own; wait for both to have written their argument.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Running out of time is no failure by itself; the loop just ends, and the comparison below then
  // reports the missing lines.
  while (dir.lines("restart.log").size() < expected.size() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto got = dir.lines("restart.log");
  // The two processes may write in either order, so both lists are sorted before they are
  // compared.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
  ::unsetenv("ORVIK_TEST_RESTART_LOG");
}

}  // namespace
}  // namespace orvik::main
