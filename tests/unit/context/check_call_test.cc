// The check of one page command against the context's resolved set: window labels, origins and
// keys, with the entries that allowed each allowed call; the denied map; label patterns.
#include <gtest/gtest.h>

#include <array>

#include "context/asset_store.h"
#include "context/generate_context.h"
#include "orvik/build_settings.h"
#include "platform/shell/bridge/permission_check.h"

namespace orvik::context {
namespace {

using acl::CallSite;
using shell::bridge::check_call;

const acl::ResolvedSet& resolved() {
  static const shell::AppContext context = generate_context(make_asset_store());
  return context.permissions.resolved;
}

std::string https(std::string_view host, std::string_view rest = "/") {
  return "https://" + std::string(host) + std::string(rest);
}

// Entry bits: 1 local, 2 service host, 4 second service host, 8 any subdomain of the domain.
constexpr std::uint32_t kLocal = 1, kService = 2, kSecond = 4, kSubdomain = 8;
std::uint32_t subdomain_bit(std::string_view host) {
  return std::string_view(host).ends_with("." + std::string(build::kDomain)) ? kSubdomain : 0;
}
const std::uint32_t kServiceBits = kService | subdomain_bit(build::kServiceHost);
const std::uint32_t kSecondBits = kSecond | subdomain_bit(build::kSecondServiceHost);

struct Case {
  std::string what;
  std::string key;
  std::string window;
  std::string url;         // "" for the local front end
  std::uint32_t expected;  // applying entries; 0 when refused
};

std::vector<Case> cases() {
  const std::string service = std::string(build::kServiceHost);
  const std::string second = std::string(build::kSecondServiceHost);
  const std::string domain = std::string(build::kDomain);
  const std::string start = https(service, "/app/starlingkeep?standalone=1&sv=1.0.0.17");
  return {
      // Window labels, on the start address.
      {"main window", "orvik_window_ctl", "main", start, kServiceBits},
      {"label case", "orvik_window_ctl", "Main", start, 0},
      {"label with more after main", "orvik_window_ctl", "main2", start, 0},
      {"battle window, empty rest", "orvik_window_ctl", "orvik-battle-", start, kServiceBits},
      {"battle window", "orvik_window_ctl", "orvik-battle-42", start, kServiceBits},
      {"battle without final dash", "orvik_window_ctl", "orvik-battle", start, 0},
      {"private window, empty rest", "tts_speak", "private-", start, kServiceBits},
      {"private window", "tts_speak", "private-notes", start, kServiceBits},
      {"unlabelled panel window", "orvik_window_ctl", "orvik-game", start, 0},
      {"unlabelled panel window, window query", "plugin:window|inner_size", "orvik-game", start, 0},
      {"empty label", "orvik_window_ctl", "", start, 0},
      {"prefix before main", "orvik_window_ctl", "xmain", start, 0},
      // Origins.
      {"local front end", "orvik_window_ctl", "main", "", kLocal},
      {"service host, other path, query, fragment", "orvik_gate_open", "main",
       https(service, "/x/y?z=1#frag"), kServiceBits},
      {"service host, bare", "orvik_gate_open", "main", "https://" + service, kServiceBits},
      {"service host over http", "orvik_gate_open", "main", "http://" + service + "/", 0},
      {"second service host", "orvik_gate_open", "main", https(second, "/p?q"), kSecondBits},
      {"subdomain", "orvik_gate_open", "main", https("shop." + domain), kSubdomain},
      {"deeper subdomain", "orvik_gate_open", "main", https("a.b." + domain, "/#x"), kSubdomain},
      {"bare domain", "orvik_gate_open", "main", https(domain), 0},
      {"domain as a suffix without a dot", "orvik_gate_open", "main", https("evil" + domain), 0},
      {"domain inside another host", "orvik_gate_open", "main", https(service + ".example.com"), 0},
      {"other host", "orvik_gate_open", "main", "https://example.com/", 0},
      {"service host on another port", "orvik_gate_open", "main", https(service + ":8443"), 0},
      {"service host on the default port", "orvik_gate_open", "main", https(service + ":443"),
       kServiceBits},
      {"service host with user information", "orvik_gate_open", "main",
       "https://user:secret@" + service + "/", kServiceBits},
      {"service host name as user information", "orvik_gate_open", "main",
       "https://" + service + "@example.com/", 0},
      {"non-web page", "orvik_gate_open", "main", "about:blank", 0},
      // Keys.
      {"window size query", "plugin:window|inner_size", "main", start, kServiceBits},
      {"event listen", "plugin:event|listen", "main", start, kServiceBits},
      {"window close", "plugin:window|close", "main", start, 0},
      {"window set size", "plugin:window|set_size", "main", start, 0},
      {"window show", "plugin:window|show", "main", start, 0},
      {"create web-view window", "plugin:webview|create_webview_window", "main", start, 0},
      {"create web-view window, local", "plugin:webview|create_webview_window", "main", "", 0},
      {"tray set", "plugin:tray|new", "main", start, kServiceBits},
      {"kavu devtools", "kavu_devtools", "main", start, kServiceBits},
      {"kavu private window", "kavu_private_window", "main", start, kServiceBits},
      {"kavu set options", "kavu_set_options", "private-x", start, kServiceBits},
      {"kebab name", "orvik-window-ctl", "main", start, 0},
      {"upper case", "ORVIK_WINDOW_CTL", "main", start, 0},
      {"capital letter", "Orvik_window_ctl", "main", start, 0},
      {"leading space", " orvik_window_ctl", "main", start, 0},
      {"trailing space", "orvik_window_ctl ", "main", start, 0},
      {"set name case", "plugin:Window|inner_size", "main", start, 0},
      {"bare core command", "inner_size", "main", start, 0},
      {"empty key", "", "main", start, 0},
  };
}

TEST(CheckCall, TableOfCalls) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    std::optional<url::Url> page;
    if (!c.url.empty()) {
      auto parsed = url::parse(c.url);
      ASSERT_TRUE(parsed.has_value()) << c.url << ": " << parsed.error();
      page = std::move(*parsed);
    }
    CallSite call{.key = c.key,
                  .window_label = c.window,
                  .webview_label = c.window,
                  .local = c.url.empty(),
                  .url = page ? &*page : nullptr};
    auto grant = shell::bridge::check_call(resolved(), call);
    if (c.expected == 0) {
      EXPECT_FALSE(grant.has_value());
      continue;
    }
    ASSERT_TRUE(grant.has_value());
    EXPECT_EQ(grant->entries, &resolved().allowed.find(c.key)->second);
    EXPECT_EQ(grant->applied, c.expected);
  }
}

// Web views carry no label patterns, so a web-view label never grants on its own.
TEST(CheckCall, WebviewLabelAloneGrantsNothing) {
  auto page = url::parse(https(build::kServiceHost));
  ASSERT_TRUE(page.has_value());
  CallSite call{.key = "orvik_window_ctl",
                .window_label = "orvik-game",
                .webview_label = "main",
                .local = false,
                .url = &*page};
  EXPECT_FALSE(shell::bridge::check_call(resolved(), call).has_value());
}

// A remote entry needs an address; a call that claims neither origin matches nothing.
TEST(CheckCall, RemoteCallWithoutAddressIsRefused) {
  CallSite call{.key = "orvik_window_ctl",
                .window_label = "main",
                .webview_label = "main",
                .local = false,
                .url = nullptr};
  EXPECT_FALSE(shell::bridge::check_call(resolved(), call).has_value());
}

TEST(CheckCall, DeniedEntriesWinOverAllowedOnes) {
  auto local_entry = [](std::string window) {
    acl::ResolvedEntry e;
    e.local = true;
    e.windows.emplace_back(std::move(window));
    return e;
  };
  acl::ResolvedSet set;
  set.allowed["cmd"].push_back(local_entry("*"));
  set.denied["cmd"].push_back(local_entry("private-*"));
  CallSite main_call{.key = "cmd", .window_label = "main", .webview_label = "", .local = true};
  CallSite private_call{
      .key = "cmd", .window_label = "private-1", .webview_label = "", .local = true};
  ASSERT_TRUE(shell::bridge::check_call(set, main_call).has_value());
  EXPECT_EQ(shell::bridge::check_call(set, main_call)->applied, 1u);
  EXPECT_FALSE(shell::bridge::check_call(set, private_call).has_value());
}

TEST(CheckCall, RefusalText) {
  EXPECT_EQ(shell::bridge::refusal_text("plugin:window|close"),
            "Command plugin:window|close not allowed by ACL");
  EXPECT_EQ(shell::bridge::refusal_text(" orvik_window_ctl"),
            "Command  orvik_window_ctl not allowed by ACL");
}

TEST(LabelPattern, MatchesWholeLabels) {
  struct Case {
    std::string_view pattern, label;
    bool matches;
  };
  constexpr std::array<Case, 18> cases = {{
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"orvik-battle-*", "orvik-battle-", true},
      {"orvik-battle-*", "orvik-battle-x-y", true},
      {"orvik-battle-*", "orvik-battle", false},
      {"orvik-battle-*", "Orvik-battle-1", false},
      {"private-*", "xprivate-1", false},
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "a-b-b-c", true},
      {"a*b*c", "a-b-c-", false},
      {"*-x", "a-x-x", true},
      {"a**b", "ab", true},
  }};
  for (const auto& [pattern, label, matches] : cases)
    EXPECT_EQ(acl::LabelPattern(std::string(pattern)).matches(label), matches)
        << pattern << " ~ " << label;
}

}  // namespace
}  // namespace orvik::context
