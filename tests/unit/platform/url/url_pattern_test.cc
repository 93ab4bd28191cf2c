// URL patterns: the constructor-string parser, the component compiler, and matching of the
// permission set's three remote patterns against the addresses pages can have.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "orvik/build_settings.h"
#include "platform/url/url_pattern.h"

namespace orvik::url {
namespace {

// The permission set's rule for remote patterns, applied between parsing and compiling: an absent
// or empty search or hash, and an absent or empty pathname or "/", become "*".
UrlPattern remote_pattern(std::string_view text) {
  auto init = parse_constructor_string(text);
  EXPECT_TRUE(init.has_value()) << text << ": " << (init ? "" : init.error());
  // A text that doesn't parse has already failed the test above, so a pattern from an empty init
  // lets the caller go on without dereferencing an error.
  if (!init) return UrlPattern::compile(UrlPatternInit{}).value();
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  // "/" counts as unset because the parser fills it in itself when a later component such as the
  // hash is written, so it needn't mean that the pattern asked for the root page.
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  auto pattern = UrlPattern::compile(*init);
  EXPECT_TRUE(pattern.has_value()) << text << ": " << (pattern ? "" : pattern.error());
  return pattern ? std::move(*pattern) : UrlPattern::compile(UrlPatternInit{}).value();
}

// An init with the named components set; the others stay absent.
using Field = std::optional<std::string> UrlPatternInit::*;
// Sets components through member pointers, so that a test row names only what it needs. An empty
// value makes a component present but empty, which differs from an absent one when the optionals
// are compared. If a field is listed twice, the last value stays.
UrlPatternInit init_of(std::initializer_list<std::pair<Field, std::string_view>> fields) {
  UrlPatternInit init;
  for (const auto& [field, value] : fields) init.*field = std::string(value);
  return init;
}
constexpr Field kProtocol = &UrlPatternInit::protocol, kUsername = &UrlPatternInit::username,
                kPassword = &UrlPatternInit::password, kHostname = &UrlPatternInit::hostname,
                kPort = &UrlPatternInit::port, kPathname = &UrlPatternInit::pathname,
                kSearch = &UrlPatternInit::search, kHash = &UrlPatternInit::hash;

// Fills in the placeholders one kind after another, at every place they occur. The search is
// case-sensitive, so "{SERVICE}" passes through unchanged and is left to the caller.
std::string with_hosts(std::string_view templ) {
  std::string out(templ);
  auto replace = [&out](std::string_view key, std::string_view value) {
    // Each round searches from the start again and ends when the key is gone, so a build setting
    // must not contain its own placeholder, or the loop would never finish.
    for (std::size_t at; (at = out.find(key)) != std::string::npos;)
      out.replace(at, key.size(), value);
  };
  replace("{service}", build::kServiceHost);
  replace("{second}", build::kSecondServiceHost);
  replace("{domain}", build::kDomain);
  return out;
}

struct MatchCase {
  std::string_view address;  // {service}, {second} and {domain} stand for the build settings
  bool service, second, subdomains;
};

constexpr std::array kMatchCases = {
    MatchCase{"https://{service}/", true, false, true},
    MatchCase{"https://{service}", true, false, true},
    MatchCase{"https://{service}/app/starlingkeep?standalone=1&sv=1.0.0.17", true, false, true},
    MatchCase{"https://{service}/a/b/c.html?x=1&y=%20#frag/ment", true, false, true},
    MatchCase{"https://{service}/?", true, false, true},
    MatchCase{"https://{service}/#", true, false, true},
    MatchCase{"https://{SERVICE}/x", true, false, true},     // upper case, folded by the parser
    MatchCase{"https://{service}:443/", true, false, true},  // the default port is no port
    MatchCase{"https://user:secret@{service}/", true, false, true},  // user information is "*"
    MatchCase{"https://{service}:8443/", false, false,
              false},  // no port in a pattern is the default port
    MatchCase{"http://{service}/", false, false, false},
    MatchCase{"wss://{service}/", false, false, false},
    MatchCase{"https://{second}/play", false, true, true},
    MatchCase{"https://deep.sub.{domain}/", false, false, true},
    MatchCase{"https://{domain}/", false, false, false},    // the bare domain has no "." before it
    MatchCase{"https://{service}./", false, false, false},  // a trailing dot is another host
    MatchCase{"https://{service}.evil.example/", false, false, false},
    MatchCase{"https://evil{domain}/", false, false, false},
    MatchCase{"https://{service}@evil.example/", false, false, false},  // user name, not host
    MatchCase{"https://evil.example/{service}/", false, false, false},
    MatchCase{"https://evil.example/?u=https://{service}/", false, false, false},
    MatchCase{"https://evil.example#.{domain}", false, false, false},
    MatchCase{"https://{service}\\@evil.example/", true, false, true},  // "\" ends the host
    MatchCase{"https://.{domain}/", false, false, true},  // "*" also matches the empty string
};

// Compiles the three patterns once and runs each address through all of them, so a row shows both
// what a pattern accepts and that its neighbours don't accept it by accident.
TEST(RemoteUrlPatterns, MatchTheAddressesTheStandardSays) {
  UrlPattern service = remote_pattern(with_hosts("https://{service}"));
  UrlPattern second = remote_pattern(with_hosts("https://{second}"));
  UrlPattern subdomains = remote_pattern(with_hosts("https://*.{domain}"));
  for (const auto& [templ, in_service, in_second, in_subdomains] : kMatchCases) {
    std::string address = with_hosts(templ);
    // The template is checked because with_hosts has left this placeholder standing. The 9 below
    // is the length of "{SERVICE}", braces included, and must change with it.
    if (templ.find("{SERVICE}") != std::string_view::npos) {
      std::string upper(build::kServiceHost);
      // The cast to unsigned char is needed because std::toupper is undefined for negative values
      // other than EOF, which a plain char can hold.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      address.replace(address.find("{SERVICE}"), 9, upper);
    }
    auto url = parse(address);
    // Stops the test here, since dereferencing a failed result below would be undefined; the
    // mismatches after it only record a failure and let the other patterns and rows run.
    ASSERT_TRUE(url.has_value()) << address;
    EXPECT_EQ(service.matches(*url), in_service) << address;
    EXPECT_EQ(second.matches(*url), in_second) << address;
    EXPECT_EQ(subdomains.matches(*url), in_subdomains) << address;
  }
}

TEST(RemoteUrlPatterns, NormalizedComponents) {
  UrlPattern pattern = remote_pattern(with_hosts("https://*.{domain}"));
  const UrlPatternInit& c = pattern.components();
  EXPECT_EQ(c.protocol, "https");
  // The constructor string has no user information and remote_pattern doesn't touch it, so this
  // "*" comes from compiling an absent component.
  EXPECT_EQ(c.username, "*");
  EXPECT_EQ(c.password, "*");
  EXPECT_EQ(c.hostname, with_hosts("*.{domain}"));
  // An empty port is not a wildcard: once a hostname is written, the port means the scheme's
  // default, which is why an address with :8443 doesn't match.
  EXPECT_EQ(c.port, "");
  EXPECT_EQ(c.pathname, "*");
  EXPECT_EQ(c.search, "*");
  EXPECT_EQ(c.hash, "*");
}

// Compares optionals, so the difference between absent and empty is part of what is tested. A
// change that turned one into the other would alter which components later become wildcards.
TEST(ConstructorString, SplitsIntoComponents) {
  struct Case {
    std::string_view text;
    UrlPatternInit expected;
  };
  const Case cases[] = {
      {"https://example.org",
       init_of({{kProtocol, "https"}, {kHostname, "example.org"}, {kPort, ""}})},
      {"https://*.example.org",
       init_of({{kProtocol, "https"}, {kHostname, "*.example.org"}, {kPort, ""}})},
      {"https://example.org:8080/a/*/b?q#h", init_of({{kProtocol, "https"},
                                                      {kHostname, "example.org"},
                                                      {kPort, "8080"},
                                                      {kPathname, "/a/*/b"},
                                                      {kSearch, "q"},
                                                      {kHash, "h"}})},
      {"https://u\\:p@example.org/", init_of({{kProtocol, "https"},
                                              {kUsername, "u"},
                                              {kPassword, "p"},
                                              {kHostname, "example.org"},
                                              {kPort, ""},
                                              {kPathname, "/"}})},
      {"https://example.org#h", init_of({{kProtocol, "https"},
                                         {kHostname, "example.org"},
                                         {kPort, ""},
                                         {kPathname, "/"},
                                         {kSearch, ""},
                                         {kHash, "h"}})},
      {"https://[\\:\\:1]:8080/",
       init_of(
           {{kProtocol, "https"}, {kHostname, "[\\:\\:1]"}, {kPort, "8080"}, {kPathname, "/"}})},
      {"data:*",
       init_of(
           {{kProtocol, "data"}, {kHostname, ""}, {kPort, ""}, {kPathname, "*"}})},  // no authority
  };
  for (const auto& [text, expected] : cases) {
    auto init = parse_constructor_string(text);
    // The comparisons below reach through init, so a text that fails to parse has to end the test
    // before them.
    ASSERT_TRUE(init.has_value()) << text << ": " << init.error();
    EXPECT_EQ(init->protocol, expected.protocol) << text;
    EXPECT_EQ(init->username, expected.username) << text;
    EXPECT_EQ(init->password, expected.password) << text;
    EXPECT_EQ(init->hostname, expected.hostname) << text;
    EXPECT_EQ(init->port, expected.port) << text;
    EXPECT_EQ(init->pathname, expected.pathname) << text;
    EXPECT_EQ(init->search, expected.search) << text;
    EXPECT_EQ(init->hash, expected.hash) << text;
  }
}

// Fixed text, escapes and a plain "*" are what these tests accept; other pattern syntax must give
// an error rather than be taken as literal text, which would compile to a pattern with another
// meaning.
TEST(ConstructorString, RefusesEveryOtherPatternSyntax) {
  constexpr std::array kRefused = {
      "https://:sub.example.org",    // named group
      "https://u:p@example.org/",    // ":p" is a named group too; a password needs "\\:"
      "https://[::1]/",              // ":" in a pattern needs its escape, "[\\:\\:1]"
      "https://(a|b).example.org",   // regular expression
      "https://{www.}?example.org",  // group with a modifier
      "https://example.org/*?",      // modifier on a wildcard
      "https://example.org/*?q",     // "?" after "*" is its modifier, not the search
      "https://example.org/**",      // "*" as a modifier
      "https://example.org/a+",      // stray modifier
      "https://example.org/\\",      // dangling escape
      "/relative/*",                 // no protocol, and no base to take it from
      "",
  };
  // Nothing is dereferenced here, so a wrongly accepted text is recorded and the remaining ones
  // are still checked.
  for (std::string_view text : kRefused)
    EXPECT_FALSE(parse_constructor_string(text).has_value()) << text;
}

// Pattern text has to end up in the form the URL parser gives its components, since matching
// compares the two. Here the ":" , "?" and "#" delimiters are dropped, the host is lower-cased,
// ".." removes the segment "a b", and spaces in search and hash become "%20".
TEST(UrlPatternCompile, CanonicalizesFixedText) {
  auto pattern = UrlPattern::compile(init_of({{kProtocol, "https:"},
                                              {kHostname, "*.EXAMPLE.org"},
                                              {kPort, "443"},
                                              {kPathname, "/a b/../c/*"},
                                              {kSearch, "?q=a b"},
                                              {kHash, "#x y"}}));
  ASSERT_TRUE(pattern.has_value()) << pattern.error();
  const UrlPatternInit& c = pattern->components();
  EXPECT_EQ(c.protocol, "https");
  EXPECT_EQ(c.hostname, "*.example.org");
  // This depends on the protocol: 443 becomes empty because the init also says https, and a parsed
  // https URL likewise has no port for 443.
  EXPECT_EQ(c.port, "");  // the default port of https
  EXPECT_EQ(c.pathname, "/c/*");
  EXPECT_EQ(c.search, "q=a%20b");
  EXPECT_EQ(c.hash, "x%20y");
  // "www" fills the wildcard in the hostname and "d" the one in the pathname; the other components
  // must equal the canonical text exactly.
  auto url = parse("https://www.example.org/c/d?q=a%20b#x%20y");
  ASSERT_TRUE(url.has_value());
  EXPECT_TRUE(pattern->matches(*url));
}

TEST(UrlPatternCompile, RefusesTextThatWouldBeCutShort) {
  // The standard's hostname and port canonicalization would drop what follows a delimiter or a
  // non-digit; such text is refused rather than quietly narrowed.
  EXPECT_FALSE(UrlPattern::compile(init_of({{kProtocol, "https"}, {kHostname, "example.org/x"}}))
                   .has_value());
  EXPECT_FALSE(UrlPattern::compile(init_of({{kProtocol, "https"}, {kPort, "80x"}})).has_value());
  // 70000 is all digits but above 65535, the largest port number, so this covers the range check
  // and not the digit check.
  EXPECT_FALSE(UrlPattern::compile(init_of({{kProtocol, "https"}, {kPort, "70000"}})).has_value());
  // A space is not allowed in a host, so the failure comes from the host's own rules and not from
  // a delimiter.
  EXPECT_FALSE(UrlPattern::compile(init_of({{kProtocol, "https"}, {kHostname, "exa mple.org"}}))
                   .has_value());
}

// Sets only protocol and hostname, so a true row also shows that the components left out don't
// reject the "/" path of the address.
TEST(UrlPatternMatch, WildcardsMatchRunsOfAnyLength) {
  auto pattern = UrlPattern::compile(init_of({{kProtocol, "https"}, {kHostname, "a*b*c"}}));
  ASSERT_TRUE(pattern.has_value());
  struct Case {
    std::string_view host;
    bool match;
  };
  // The pattern must cover the whole host: "abcx" and "xabc" fail on the extra letter at either
  // end. In "abc" both wildcards are empty. "abcbc" needs a second try: taking the first "c" as
  // the last letter leaves "bc" over, so the second "*" has to grow to "cb".
  constexpr std::array kCases = {Case{"abc", true},  Case{"aXbYc", true}, Case{"abbbc", true},
                                 Case{"ac", false},  Case{"abcx", false}, Case{"xabc", false},
                                 Case{"acb", false}, Case{"abcbc", true}};
  for (const auto& [host, match] : kCases) {
    auto url = parse("https://" + std::string(host) + "/");
    ASSERT_TRUE(url.has_value()) << host;
    EXPECT_EQ(pattern->matches(*url), match) << host;
  }
}

}  // namespace
}  // namespace orvik::url
