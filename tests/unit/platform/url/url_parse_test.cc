// The URL parser's own cases: component access, hosts in their many spellings, relative
// references, failures and their descriptions, origins. The web-platform-tests vectors cover the
// standard broadly; these pin down what the shell's checks rely on.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

#include "platform/url/url.h"

namespace orvik::url {
namespace {

TEST(UrlParse, ComponentsOfAnAbsoluteAddress) {
  auto url = parse("HTTPS://us%65r:p%40ss@App.Example.ORG:8443/a/./b/../c%2fd?q=1 2&x='#fr ag");
  ASSERT_TRUE(url.has_value()) << url.error();
  EXPECT_EQ(url->href(),
            "https://us%65r:p%40ss@app.example.org:8443/a/c%2fd?q=1%202&x=%27#fr%20ag");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->username(), "us%65r");
  EXPECT_EQ(url->password(), "p%40ss");
  EXPECT_EQ(url->host(), "app.example.org");
  EXPECT_EQ(url->hostname(), "app.example.org");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->pathname(), "/a/c%2fd");
  EXPECT_EQ(url->query(), "q=1%202&x=%27");
  EXPECT_EQ(url->fragment(), "fr%20ag");
  EXPECT_TRUE(url->is_special());
  EXPECT_FALSE(url->has_opaque_path());
}

TEST(UrlParse, NullEmptyAndOpaque) {
  auto opaque = parse("mailto:someone@example.org?subject=hi");
  ASSERT_TRUE(opaque.has_value());
  EXPECT_EQ(opaque->host(), std::nullopt);
  EXPECT_EQ(opaque->hostname(), "");
  EXPECT_TRUE(opaque->has_opaque_path());
  EXPECT_EQ(opaque->pathname(), "someone@example.org");
  EXPECT_EQ(opaque->query(), "subject=hi");
  EXPECT_EQ(opaque->fragment(), std::nullopt);

  auto empty_host = parse("file:///etc/hosts");
  ASSERT_TRUE(empty_host.has_value());
  EXPECT_EQ(empty_host->host(), "");
  EXPECT_EQ(empty_host->pathname(), "/etc/hosts");

  // A path that starts with an empty segment and has no host keeps "/." in front, so the
  // serialization does not read as a host; the pathname has no "/.".
  auto dot = parse("web+demo:/.//not-a-host/");
  ASSERT_TRUE(dot.has_value());
  EXPECT_EQ(dot->href(), "web+demo:/.//not-a-host/");
  EXPECT_EQ(dot->pathname(), "//not-a-host/");
  EXPECT_EQ(dot->host(), std::nullopt);

  auto empty_query = parse("https://h/?#");
  ASSERT_TRUE(empty_query.has_value());
  EXPECT_EQ(empty_query->query(), "");
  EXPECT_EQ(empty_query->fragment(), "");
}

struct HostCase {
  std::string_view input;
  std::string_view host;  // empty: the input fails
};

// Spellings of one host that a check must see as that host, and near misses that must fail.
constexpr std::array kHostCases = {
    HostCase{"https://APP.example.ORG/", "app.example.org"},
    HostCase{"https://app%2Eexample%2eorg/", "app.example.org"},
    HostCase{"https://%61pp.example.org/", "app.example.org"},
    HostCase{"https://app.example.org./", "app.example.org."},
    HostCase{"https:app.example.org", "app.example.org"},
    HostCase{"https:\\\\app.example.org\\x", "app.example.org"},
    HostCase{"https:////app.example.org/", "app.example.org"},
    HostCase{" \t https://app.example\n.org/ \x01", "app.example.org"},
    HostCase{"https://evil.example\\@app.example.org/", "evil.example"},
    HostCase{"https://app.example.org@evil.example/", "evil.example"},
    HostCase{"https://a@b@evil.example/", "evil.example"},
    HostCase{"https://evil.example#@app.example.org", "evil.example"},
    HostCase{"https://evil.example?@app.example.org", "evil.example"},
    HostCase{"http://0x7f.1/", "127.0.0.1"},
    HostCase{"http://0177.0.0.1/", "127.0.0.1"},
    HostCase{"http://2130706433/", "127.0.0.1"},
    HostCase{"http://0x7F000001/", "127.0.0.1"},
    HostCase{"http://127.1./", "127.0.0.1"},
    HostCase{"http://0x/", "0.0.0.0"},
    HostCase{"http://[::ffff:127.0.0.1]/", "[::ffff:7f00:1]"},
    HostCase{"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
    HostCase{"http://[1:0:0:2::3:0]/", "[1::2:0:0:3:0]"},
    HostCase{"https://faß.example/", "xn--fa-hia.example"},
    HostCase{"https://BÜCHER.de/", "xn--bcher-kva.de"},
    HostCase{"https://xn--bcher-kva.de/", "xn--bcher-kva.de"},
    HostCase{"https://a\xE3\x80\x82"
             "b.c/",
             "a.b.c"},  // ideographic full stop
    HostCase{"https://\xE2\x98\x83.net/", "xn--n3h.net"},
    // The Bidi Rule, for every label once one label holds right-to-left text.
    HostCase{"https://\xD7\x90.com/", "xn--4db.com"},
    HostCase{"https://\xD7\x90"
             "1/",
             "xn--1-zhc"},
    HostCase{"https://1.\xD7\x90/", ""},         // a label starting with a digit
    HostCase{"https://\xD9\xA1/", ""},           // an Arabic-Indic digit first
    HostCase{"https://\xD7\x90-\xD6\xB0/", ""},  // ends in "-" and a mark
    HostCase{"https://\xD8\xA7\xD9\xA1"
             "1/",
             ""},  // Arabic-Indic and European digits together
    HostCase{"https://4294967296/", ""},
    HostCase{"https://1.2.3.4.5/", ""},
    HostCase{"https://1.2.3.08/", ""},
    HostCase{"https://256.256.256.256.256/", ""},
    HostCase{"https://foo.0x/", ""},
    HostCase{"https://[::1/", ""},
    HostCase{"https://[::1.2.3.]/", ""},
    HostCase{"https://[1:2:3:4:5:6:7:8:9]/", ""},
    HostCase{"https://ex ample.org/", ""},
    HostCase{"https://ex%20ample.org/", ""},
    HostCase{"https://exa%00mple.org/", ""},
    HostCase{"https://%zz/", ""},
    HostCase{"https://xn--/", ""},
    HostCase{"https://\xEF\xBF\xBD/", ""},
    HostCase{"https://%ff/", ""},
    HostCase{"https://@/", ""},
    HostCase{"https:///", ""},
};

TEST(UrlParse, HostsInAllTheirForms) {
  for (const auto& [input, host] : kHostCases) {
    auto url = parse(input);
    if (host.empty()) {
      EXPECT_FALSE(url.has_value()) << input << " parsed as " << url->href();
    } else {
      ASSERT_TRUE(url.has_value()) << input << ": " << url.error();
      EXPECT_EQ(url->hostname(), host) << input;
    }
  }
}

TEST(UrlParse, OpaqueHostsOfNonSpecialSchemes) {
  auto url = parse("sc://EX%41mple\xC3\xBC.org:99/");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->host(), "EX%41mple%C3%BC.org");  // neither lower-cased nor decoded
  EXPECT_EQ(url->port(), 99);
  auto empty = parse("sc:///x");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->host(), "");
  EXPECT_FALSE(parse("sc://a b/").has_value());
}

TEST(UrlParse, RelativeReferences) {
  auto base = parse("https://u:p@app.example.org:8443/a/b/c?q#f");
  ASSERT_TRUE(base.has_value());
  struct Case {
    std::string_view input, href;
  };
  constexpr std::array kCases = {
      Case{"d", "https://u:p@app.example.org:8443/a/b/d"},
      Case{"../d", "https://u:p@app.example.org:8443/a/d"},
      Case{"../../../../d", "https://u:p@app.example.org:8443/d"},
      Case{"/d", "https://u:p@app.example.org:8443/d"},
      Case{"\\d", "https://u:p@app.example.org:8443/d"},
      Case{"?x", "https://u:p@app.example.org:8443/a/b/c?x"},
      Case{"#y", "https://u:p@app.example.org:8443/a/b/c?q#y"},
      Case{"", "https://u:p@app.example.org:8443/a/b/c?q"},
      Case{"//other.example/x", "https://other.example/x"},
      Case{"https:d", "https://u:p@app.example.org:8443/a/b/d"},
      Case{"http:d", "http://d/"},
      Case{"mailto:x", "mailto:x"},
  };
  for (const auto& [input, href] : kCases) {
    auto url = parse(input, &*base);
    ASSERT_TRUE(url.has_value()) << input << ": " << url.error();
    EXPECT_EQ(url->href(), href) << input;
  }
  auto opaque_base = parse("mailto:x");
  EXPECT_FALSE(parse("y", &*opaque_base).has_value());
  EXPECT_EQ(parse("#z", &*opaque_base)->href(), "mailto:x#z");
}

TEST(UrlParse, FailuresSayWhatIsWrong) {
  struct Case {
    std::string_view input, error;
  };
  constexpr std::array kCases = {
      Case{"", "relative address without a base"},
      Case{"/app/starlingkeep", "relative address without a base"},
      Case{"https://", "empty host"},
      Case{"https://:443/", "empty host"},
      Case{"https://user@/", "credentials without a host"},
      Case{"https://h:99999/", "port out of range"},
      Case{"https://h:12a/", "invalid port"},
      Case{"https://a b/", "invalid host"},
  };
  for (const auto& [input, error] : kCases) {
    auto url = parse(input);
    ASSERT_FALSE(url.has_value()) << input;
    EXPECT_EQ(url.error(), error) << input;
  }
}

TEST(UrlParse, PortsAndDefaults) {
  EXPECT_EQ(parse("https://h:443/")->port(), std::nullopt);
  EXPECT_EQ(parse("https://h:0443/")->href(), "https://h/");
  EXPECT_EQ(parse("http://h:443/")->port(), 443);
  EXPECT_EQ(parse("ws://h:80/")->port(), std::nullopt);
  EXPECT_EQ(parse("https://h:/")->href(), "https://h/");
  EXPECT_EQ(parse("sc://h:443/")->port(), 443);
  EXPECT_EQ(parse("https://h:65535/")->port(), 65535);
}

TEST(UrlParse, PercentEncodingAndIllFormedUtf8) {
  // Ill-formed UTF-8 is read as U+FFFD, as a string of code points would carry it.
  EXPECT_EQ(parse("https://h/\xFF?\xC3#\xE2\x82")->href(),
            "https://h/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD");
  EXPECT_EQ(parse("https://h/\xE2\x82\xAC \"<>`{}")->pathname(), "/%E2%82%AC%20%22%3C%3E%60%7B%7D");
  EXPECT_EQ(parse("sc://h/?'")->query(), "'");
  EXPECT_EQ(parse("https://h/?'")->query(), "%27");
  EXPECT_EQ(parse("https://h/#`")->fragment(), "%60");
  EXPECT_EQ(parse("https://h/%2e/%2E%2e/x")->pathname(), "/x");
}

TEST(UrlParse, FileUrlsAndDriveLetters) {
  EXPECT_EQ(parse("file://localhost/etc")->href(), "file:///etc");
  EXPECT_EQ(parse("file:c:\\x\\..\\..\\y")->href(), "file:///c:/y");
  EXPECT_EQ(parse("file:///C|/demo")->href(), "file:///C:/demo");
  auto base = parse("file:///C:/demo/x");
  EXPECT_EQ(parse("..", &*base)->href(), "file:///C:/");
  EXPECT_EQ(parse("/y", &*base)->href(), "file:///C:/y");
}

TEST(UrlOrigin, TuplesAndOpaqueOrigins) {
  struct Case {
    std::string_view input, origin;
  };
  constexpr std::array kCases = {
      Case{"https://app.example.org/app?x#y", "https://app.example.org"},
      Case{"https://u:p@app.example.org:443/", "https://app.example.org"},
      Case{"https://app.example.org:8443/", "https://app.example.org:8443"},
      Case{"http://[::1]:8080/", "http://[::1]:8080"},
      Case{"wss://h/", "wss://h"},
      Case{"ftp://h:21/", "ftp://h"},
      Case{"blob:https://app.example.org/uuid", "https://app.example.org"},
      Case{"blob:ftp://h/", "null"},
      Case{"blob:not a url", "null"},
      Case{"file:///x", "null"},
      Case{"data:text/html,hi", "null"},
      Case{"sc://h/", "null"},
  };
  for (const auto& [input, origin] : kCases) {
    auto url = parse(input);
    ASSERT_TRUE(url.has_value()) << input;
    EXPECT_EQ(url->origin().serialize(), origin) << input;
  }
}

TEST(UrlOrigin, SameOrigin) {
  auto a = parse("https://app.example.org/a").value();
  EXPECT_TRUE(same_origin(a, parse("https://APP.example.org:443/b?c").value()));
  EXPECT_TRUE(same_origin(a, parse("blob:https://app.example.org/x").value()));
  EXPECT_FALSE(same_origin(a, parse("http://app.example.org/a").value()));
  EXPECT_FALSE(same_origin(a, parse("https://app.example.org:8443/a").value()));
  EXPECT_FALSE(same_origin(a, parse("https://play.example.org/a").value()));
  auto opaque = parse("data:,x").value();
  EXPECT_FALSE(same_origin(opaque, opaque));  // an opaque origin is not even its own
  EXPECT_FALSE(opaque.origin() == opaque.origin());
  EXPECT_TRUE(a.origin() == parse("https://app.example.org/").value().origin());
}

TEST(UrlParse, SerializationIsStable) {
  // Whatever the parser gives, parsing its serialization again gives the same serialization.
  constexpr std::array kInputs = {
      "web+demo:/path/..//not-a-host/",
      "https://h/a/..//b",
      "sc:/..//x",
      "http://h/%2e%2E/./",
      "file:////server/share",
      "sc://h?#",
      "https://h/ä?ä#ä",
      "sc: x ",
      "a:/.//b",
  };
  for (std::string_view input : kInputs) {
    auto once = parse(input);
    ASSERT_TRUE(once.has_value()) << input;
    auto twice = parse(once->href());
    ASSERT_TRUE(twice.has_value()) << once->href();
    EXPECT_EQ(twice->href(), once->href()) << input;
  }
}

}  // namespace
}  // namespace orvik::url
