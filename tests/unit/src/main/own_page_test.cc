// The own-page check over a fake window and the calling document: scheme, host, label, and a
// call whose document could not be told.
#include "src/main/start_address.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "orvik/build_settings.h"
#include "tests/unit/support/fake_window.h"

namespace orvik::main {
namespace {

std::string on_host(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(build::kServiceHost) + std::string(after);
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

struct Case {
  std::string_view name;
  std::string label;
  std::string url;
  bool own;
};

TEST(OwnPage, SchemeHostAndLabel) {
  const std::array cases = {
      Case{"start address", "main", on_host("https://", "/app/starlingkeep?standalone=1"), true},
      Case{"other port, path, query, fragment", "main", on_host("https://", ":8443/x/y?q=1#frag"),
           true},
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
    // Window and document get the same address here, so the cases do not show which of the two is
    // judged; the next test pulls them apart. The temporary from make lasts until the call has
    // returned, which keeps the pointer from get() valid.
    EXPECT_EQ(is_own_page(window, shell::PageDocument::make(url).get()), own) << name;
  }
}

TEST(OwnPage, JudgesTheCallingDocumentNotWhatTheWindowShowsNow) {
  // The window has moved on to the panel while the call came from a foreign page, and the
  // other way round.
  fakes::FakeWindow window("main", on_host("https://", "/app/starlingkeep"));
  // The window shows an own address, yet the call came from a foreign document and is refused.
  EXPECT_FALSE(is_own_page(window, shell::PageDocument::make("https://evil.test/top").get()));
  fakes::FakeWindow away("main", "https://evil.test/top");
  // The reverse: an own document is accepted although the window already shows a foreign page.
  EXPECT_TRUE(is_own_page(away, shell::PageDocument::make(on_host("https://", "/")).get()));
  // Without a known document the answer is no, even while the window's own address would pass. The
  // check does not fall back on the window.
  EXPECT_FALSE(is_own_page(window, nullptr));
}

}  // namespace
}  // namespace orvik::main
