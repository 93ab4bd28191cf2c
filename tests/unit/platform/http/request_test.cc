// Which headers may be sent: a token for a name, no control character but tab in a value.
#include "platform/http/request.h"

#include <gtest/gtest.h>

#include <array>

namespace orvik::http {
namespace {

TEST(Request, HeaderValidation) {
  struct Case {
    std::string_view name, value;
    bool valid;
  };
  using namespace std::string_view_literals;
  // The "sv" on the NUL case keeps all three bytes: a view made from the plain literal would end
  // at the NUL and hold just "a", which is a valid value.
  constexpr auto cases = std::to_array<Case>({
      {"Authorization", "Bearer abc.DEF-123_~+/=", true},
      {"X-Tab", "a\tb", true},
      {"X-Empty", "", true},
      {"X-Utf8", "\xC3\xA9t\xC3\xA9", true},  // obs-text bytes pass
      {"X-Token-Chars!#$%&'*+-.^_`|~", "v", true},
      {"Authorization", "Bearer abc\r\nX-Injected: 1", false},
      {"Authorization", "Bearer abc\n", false},
      {"Authorization", "Bearer abc\r", false},
      {"X-Nul", "a\0b"sv, false},
      {"X-Del", "a\x7F", false},
      {"X-Escape", "\x1B[0m", false},
      {"", "v", false},
      {"X Space", "v", false},
      {"X:Colon", "v", false},
      {"X-\xC3\xA9", "v", false},
      {"X-Line\n", "v", false},
  });
  for (const auto& [name, value, valid] : cases) {
    // The std::string copies keep the length, so the NUL reaches the check. PrintToString escapes
    // control characters, so a failing CR, LF or NUL case stays readable in the message.
    EXPECT_EQ(header_is_valid({.name = std::string(name), .value = std::string(value)}), valid)
        << ::testing::PrintToString(std::string(name)) << ": "
        << ::testing::PrintToString(std::string(value));
  }
}

TEST(Request, MethodsAreTokens) {
  for (std::string_view method : {"POST", "GET", "PATCH", "M-SEARCH"})
    EXPECT_TRUE(is_token(method)) << method;
  // A space or CR LF would end the method early in the request line, parentheses are delimiters,
  // and a token needs at least one character.
  for (std::string_view method : {"", "PO ST", "GET\r\n", "G(ET)"})
    EXPECT_FALSE(is_token(method)) << method;
}

}  // namespace
}  // namespace orvik::http
