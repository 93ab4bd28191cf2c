// The parser's shortcuts against the routes they stand for: a plain ASCII domain against
// percent-decoding and domain to ASCII, the word-at-a-time input scan against byte positions on
// both sides of every word boundary, and the encode-set tables against the sets as listed.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/url/host_parser.h"
#include "platform/url/url.h"

namespace orvik::url {
namespace {

// Domains that take the plain ASCII route and near misses that must not.
TEST(UrlFastPath, PlainAsciiDomainsMatchTheGeneralRoute) {
  struct Case {
    std::string_view text;
    bool plain;  // whether the plain route takes it
  };
  constexpr std::array kCases = {
      Case{"app.orvik.ir", true},
      Case{"APP.Orvik.IR", true},
      Case{"a-b.c-d.example", true},
      Case{"x", true},
      Case{"-", true},
      Case{".", true},
      Case{"..", true},
      Case{"a..b.", true},
      Case{"axn--b.example", true},
      Case{"xn-a.example", true},
      Case{"xn.example", true},
      Case{"x.n--a", true},
      Case{"1.2.3.4", true},
      Case{"0x7F.1", true},
      Case{"999999999999", true},
      Case{"xn--bcher-kva.de", false},
      Case{"XN--BCHER-KVA.de", false},
      Case{"Xn--a.b", false},
      Case{"a.xn--b", false},
      Case{"a.xn--", false},
      Case{"xn--", false},
      Case{"", false},
      Case{"app%2Eorvik.ir", false},
      Case{"app_orvik.ir", false},
      Case{"b\xC3\xBC"
           "cher.de",
           false},
      Case{"a b", false},
      Case{"a~b", false},
  };
  for (const auto& [text, plain] : kCases) {
    // The route appends to what the string holds, and leaves it as it was when it declines.
    std::string fast = "https://";
    ASSERT_EQ(detail::plain_ascii_domain(text, fast), plain) << text;
    if (!plain) {
      EXPECT_EQ(fast, "https://") << text;
      continue;
    }
    std::optional<std::string> general = detail::domain_of_host_text(text);
    ASSERT_TRUE(general.has_value()) << text;
    EXPECT_EQ(fast, "https://" + *general) << text;
  }
}

// A byte that the input scan must notice, at every offset of a path that spans several words:
// a tab is removed, a C0 control kept (and encoded), an ill-formed byte read as U+FFFD and a
// well-formed non-ASCII letter encoded as it is.
TEST(UrlFastPath, InputScanSeesEveryOffset) {
  constexpr std::string_view kHead = "https://h/", kPath = "abcdefghijklmnopqrstuvwxyz0123";
  struct Case {
    std::string_view inserted, expected;
  };
  constexpr std::array kCases = {
      Case{"\t", ""},
      Case{"\n", ""},
      Case{"\r", ""},
      Case{"\x01", "%01"},
      Case{"\x1F", "%1F"},
      Case{"\xFF", "%EF%BF%BD"},
      Case{"\xC3", "%EF%BF%BD"},
      Case{"\x80", "%EF%BF%BD"},
      Case{"\x9F", "%EF%BF%BD"},
      Case{"\xC3\xA4", "%C3%A4"},
  };
  for (const auto& [inserted, expected] : kCases) {
    for (std::size_t at = 0; at <= kPath.size(); ++at) {
      std::string input = std::string(kHead) + std::string(kPath.substr(0, at)) +
                          std::string(inserted) + std::string(kPath.substr(at)) + "/z";
      std::string href = std::string(kHead) + std::string(kPath.substr(0, at)) +
                         std::string(expected) + std::string(kPath.substr(at)) + "/z";
      auto url = parse(input);
      ASSERT_TRUE(url.has_value()) << input;
      EXPECT_EQ(url->href(), href) << "inserted at " << at;
    }
  }
}

// Every printable ASCII byte inside each component, encoded exactly when it is in that
// component's set as the standard lists it.
TEST(UrlFastPath, EncodeSetsOfEachComponent) {
  struct Case {
    std::string_view before, after;  // the byte goes between them
    std::string_view encoded;        // the printable bytes that the component's set holds
    std::string_view skipped;        // bytes that end the component there instead
  };
  constexpr std::array kCases = {
      Case{"https://h/p", "q", " \"<>`{}", "/\\?#"}, Case{"sc://h/p", "q", " \"<>`{}", "/?#"},
      Case{"https://h/?p", "q", " \"<>'", "#"},      Case{"sc://h/?p", "q", " \"<>", "#"},
      Case{"https://h/#p", "q", " \"<>`", ""},       Case{"sc:p", "q", "", "?#"},
  };
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (const auto& [before, after, encoded, skipped] : kCases) {
    for (char b = 0x20; b < 0x7F; ++b) {
      if (skipped.find(b) != std::string_view::npos) continue;
      std::string input = std::string(before) + b + std::string(after);
      std::string expected = std::string(before);
      if (encoded.find(b) != std::string_view::npos) {
        expected += {'%', kHex[b >> 4], kHex[b & 0xF]};
      } else {
        expected += b;
      }
      expected += after;
      auto url = parse(input);
      ASSERT_TRUE(url.has_value()) << input;
      EXPECT_EQ(url->href(), expected) << input;
    }
  }
}

}  // namespace
}  // namespace orvik::url
