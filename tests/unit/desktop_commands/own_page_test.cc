// The own-page check over a fake window: scheme, host, label, and a failing address query.
#include "src/main/own_page.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "orvik/build_settings.h"
#include "tests/unit/fakes/fake_window.h"

namespace orvik::desktop {
namespace {

// Builds addresses around the configured service host, so the cases hold whatever host the build
// is set to.
std::string on_host(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(build::kServiceHost) + std::string(after);
}

// Changes ASCII letters only; digits, dots and hyphens in a host stay as they are.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// One window to judge: its label, the address it shows, and whether it counts as an own page. The
// name only labels a failure.
struct Case {
  std::string_view name;
  std::string label;
  std::string url;
  bool own;
};

TEST(OwnPage, SchemeHostAndLabel) {
  // Three things must hold together: the scheme is https, the host equals the service host, and
  // the label is exactly main. Capitals matter in the label but not in scheme or host. Port, path,
  // query and user information play no part. The subdomain and suffix cases would slip through a
  // comparison of only the end or the start of the host.
  const std::array cases = {
      Case{"start address", "main", on_host("https://", "/app/starlingkeep?standalone=1"), true},
      Case{"other port, path, query, fragment", "main",
           on_host("https://", ":8443/x/y?q=1#frag"), true},
      Case{"user information", "main", on_host("https://u:p@", "/"), true},
      Case{"scheme and host in capitals", "main", "HTTPS://" + upper(build::kServiceHost) + "/",
           true},
      Case{"hand-off address", "main", on_host("https://", "/api/sso/session?ticket=t"), true},
      Case{"http", "main", on_host("http://", "/app/starlingkeep"), false},
      Case{"subdomain", "main", on_host("https://www.", "/"), false},
      Case{"suffix host", "main", on_host("https://", ".evil.test/"), false},
      Case{"other host", "main", "https://evil.test/app/starlingkeep", false},
      Case{"panel window", "orvik-battle-1", on_host("https://", "/"), false},
      Case{"label case", "Main", on_host("https://", "/"), false},
      Case{"local page", "main", "orvik-asset://localhost/index.html", false},
      Case{"not an address", "main", "not a url", false},
      Case{"about:blank", "main", "about:blank", false},
  };
  for (const auto& [name, label, url, own] : cases) {
    fakes::FakeWindow window(label, url);
    EXPECT_EQ(is_own_page(window), own) << name;
  }
}

TEST(OwnPage, FalseWhenTheAddressCannotBeRead) {
  // Label and address would both pass, so the false result can come only from the failed query.
  fakes::FakeWindow window("main", on_host("https://", "/"));
  window.fake_webview()->fail_url_query("the web view is gone");
  EXPECT_FALSE(is_own_page(window));
}

}  // namespace
}  // namespace orvik::desktop
