// The offline page: its text, its escaping, and the handler over a fake web view.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <optional>
#include <string>

#include "src/main/offline_page.h"
#include "tests/unit/support/fake_webview.h"

namespace orvik::main {
namespace {

// Reads a double-quoted script string literal the way a script engine does, for the escapes
// the page uses: \\, \", \uXXXX (with surrogate pairs). Nothing when it ends early or holds a
// character a literal cannot.
std::optional<std::string> decode_literal(std::string_view literal) {
  // The size test comes first: front() and back() need a non-empty text, and a lone quote must not
  // count as both the opening and the closing one.
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  std::u32string chars;
  std::string out;
  // Appends one code point as UTF-8, in one to four bytes depending on its range. U+2028, for
  // example, becomes E2 80 A8.
  const auto put = [&](char32_t c) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c < 0x800)
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else if (c < 0x10000)
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    else
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  };
  // Holds the first half of a surrogate pair until the escape with the second half is read.
  char32_t high = 0;
  // The loop runs strictly between the two outer quotes.
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    const char c = literal[i];
    // A bare quote or line break would end or break the literal in a script engine, so meeting one
    // means the quoting under test went wrong.
    if (c == '"' || c == '\n' || c == '\r') return std::nullopt;
    // Other bytes are copied as they are, which lets unescaped UTF-8 through unchanged.
    if (c != '\\') {
      out += c;
      continue;
    }
    const char e = literal[++i];
    if (e == '\\' || e == '"') {
      out += e;
    } else if (e == 'u') {
      unsigned v = 0;
      // All four characters must be hexadecimal digits: from_chars has to stop right after the
      // fourth, or the escape is rejected.
      if (std::from_chars(literal.data() + i + 1, literal.data() + i + 5, v, 16).ptr !=
          literal.data() + i + 5)
        return std::nullopt;
      // This leaves i on the last digit, and the loop's own step then moves past it.
      i += 4;
      // A first half is no character by itself, so nothing is written yet.
      if (v >= 0xD800 && v < 0xDC00) {
        high = v;
      } else if (v >= 0xDC00 && v < 0xE000) {
        // Joins the halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
        put(0x10000 + ((high - 0xD800) << 10) + (v - 0xDC00));
      } else {
        put(v);
      }
    } else {
      return std::nullopt;
    }
  }
  return out;
}

TEST(OfflinePage, ErrorCodeTextIsSigned) {
  EXPECT_EQ(error_code_text(13), "کدِ خطا · error 13");
  EXPECT_EQ(error_code_text(0), "کدِ خطا · error 0");
  EXPECT_EQ(error_code_text(-7), "کدِ خطا · error -7");
}

TEST(OfflinePage, HtmlEscapingInOrder) {
  EXPECT_EQ(html_escape(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
  // An ampersand already in the text is escaped too. It must be replaced before the other
  // characters; done last, it would turn a fresh "&lt;" into "&amp;lt;".
  EXPECT_EQ(html_escape("&lt;"), "&amp;lt;");
}

TEST(OfflinePage, RetryLiteralHoldsTheAddressExactly) {
  // Each address tries another way to upset the literal or the page around it: a closing quote,
  // the end of the script element, a comment opening, a backslash, control characters and line
  // separators. The last one checks that characters of two and four bytes survive.
  constexpr std::array addresses = {
      std::string_view("https://h/app/p?standalone=1&sv=1.0.0.17"),
      std::string_view("https://h/\"+alert(1)+\""),
      std::string_view("https://h/</script><script>alert(1)</script>"),
      std::string_view("https://h/<!--"),
      std::string_view("https://h/a\\\"b"),
      std::string_view("https://h/\n\r\t\x01\x7f"),
      std::string_view("https://h/\xE2\x80\xA8\xE2\x80\xA9"),
      std::string_view("https://h/\xD9\x86\xF0\x9F\x98\x80"),
  };
  for (const auto address : addresses) {
    const std::string literal = script_string_in_html(address);
    // The HTML parser finds "</script" and "<!--" before any script is read, so a "<" may not
    // appear at all, even inside quotes. Decoding then shows that the escaping lost nothing.
    EXPECT_EQ(literal.find('<'), std::string::npos) << literal;
    EXPECT_EQ(decode_literal(literal), std::string(address)) << literal;
  }
}

TEST(OfflinePage, PageCarriesTitleCodeAndRetry) {
  const std::string page = offline_page_html("A<b>&c", 13, "https://h/app/p?a=1&b=2");
  EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"fa\" dir=\"rtl\">"));
  EXPECT_NE(page.find("<title>A&lt;b&gt;&amp;c</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>A&lt;b&gt;&amp;c</h1>"), std::string::npos);
  EXPECT_NE(page.find("<small>کدِ خطا · error 13</small>"), std::string::npos);
  EXPECT_NE(page.find("var retryAddress=\"https://h/app/p?a=1\\u0026b=2\";"), std::string::npos);
  EXPECT_NE(page.find("<button id=\"r\">دوباره بکوش · Retry</button>"), std::string::npos);
  EXPECT_NE(page.find("setInterval(retry,10000)"), std::string::npos);
  EXPECT_NE(page.find("\xF0\x9F\x93\xA1"), std::string::npos);  // the satellite antenna
  // The title's own tag must not appear unescaped anywhere on the page.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(OfflinePage, HandlerShowsFailuresButNotCancellations) {
  fakes::FakeWebView webview("main", "https://h/app/p");
  attach_offline_page(webview, "Starling Keep", "https://h/app/p?a=1&b=2");
  // The built-in error page goes off on attaching, before any navigation has ended.
  EXPECT_EQ(webview.builtin_error_page_enabled(), false);

  webview.complete_navigation({.is_success = true, .web_error_status = 0});
  webview.complete_navigation({.is_success = false, .web_error_status = kNavigationCancelled});
  // The one recorded call stems from attaching; neither the success nor the cancellation has shown
  // a page.
  EXPECT_EQ(webview.calls(), std::vector<std::string>{"set_builtin_error_page_enabled 0"});

  struct Case {
    int status;
    std::string_view code;
  };
  // The "<" of the closing tag marks the end of the number, so "error 13<" does not match "error
  // 130". Status 0 with is_success false still counts as a failure, so the page does not depend on
  // a nonzero code.
  constexpr std::array cases = {Case{13, "error 13<"}, Case{0, "error 0<"}, Case{-3, "error -3<"},
                                Case{6, "error 6<"}};
  for (const auto& [status, code] : cases) {
    webview.set_url("https://elsewhere.example/");  // whatever failed, the start address is retried
    webview.complete_navigation({.is_success = false, .web_error_status = status});
    // The list is kept in a variable because shown refers into it.
    const auto calls = webview.calls();
    const std::string& shown = calls.back();
    ASSERT_TRUE(shown.starts_with("navigate_to_string ")) << shown;
    EXPECT_NE(shown.find(code), std::string::npos) << status;
    EXPECT_NE(shown.find("\"https://h/app/p?a=1\\u0026b=2\""), std::string::npos);
  }
}

TEST(OfflinePage, AttachingIsSilentWhenTheWebViewRefuses) {
  fakes::FakeWebView webview("main");
  // Both steps of attaching are made to fail. attach_offline_page reports nothing, and the failed
  // navigation after it shows no page.
  webview.fail("set_builtin_error_page_enabled", "no settings");
  webview.fail("on_navigation_completed", "no events");
  attach_offline_page(webview, "t", "https://h/");
  webview.complete_navigation({.is_success = false, .web_error_status = 13});
  EXPECT_TRUE(webview.calls().empty());
}

}  // namespace
}  // namespace orvik::main
