// Percent-encoding, the next path and the hand-off address.
#include "desktop-shell/shared-signin/src/url/handoff.h"

#include <gtest/gtest.h>

#include <array>

#include "desktop-shell/shared-signin/src/url/service_origin.h"
#include "orvik/build_settings.h"

namespace orvik::shared_signin {
namespace {

TEST(PctEncode, KeepsUnreservedBytesOnly) {
  struct Case {
    std::string_view in, out;
  };
  // Encoding goes byte by byte with upper-case hex digits, so the two UTF-8 bytes of one letter
  // give "%C3%A9". The row with a NUL passes its length, since a plain literal would end at that
  // byte.
  constexpr std::array kCases = {
      Case{"a b/\xC3\xA9", "a%20b%2F%C3%A9"},
      Case{"", ""},
      Case{"AZaz09-._~", "AZaz09-._~"},
      Case{"+=&?#%", "%2B%3D%26%3F%23%25"},
      Case{std::string_view("\0\x7F\xFF", 3), "%00%7F%FF"},
  };
  for (const auto& [in, out] : kCases) EXPECT_EQ(pct_encode(in), out) << in;
}

TEST(NextPath, KeepsPathQueryAndFragment) {
  struct Case {
    std::string_view address, path;
  };
  // The result starts with exactly one slash: one is added before a bare "?x=1", and "///a//b"
  // shrinks to "/a//b", where the later double slash stays. Without a path, query or fragment it
  // is "/".
  constexpr std::array kCases = {
      Case{"https://host.example/app/x?y=1#z", "/app/x?y=1#z"},
      Case{"https://host.example", "/"},
      Case{"https://host.example?x=1", "/?x=1"},
      Case{"https://host.example#f", "/#f"},
      Case{"https://host.example//a", "/a"},
      Case{"https://host.example///a//b", "/a//b"},
      Case{"/p", "/p"},
      Case{"", "/"},
      Case{"  https://host.example/p \n", "/p"},
      Case{"/a?u=https://x/y", "/y"},  // everything up to the first "://" goes, wherever it is
      Case{"host-only", "/"},
      Case{"//", "/"},
  };
  for (const auto& [address, path] : kCases) EXPECT_EQ(next_path(address), path) << address;
}

TEST(HandoffUrl, CarriesTheEncodedTicketAndNextPage) {
  const std::string start =
      "https://" + std::string(build::kServiceHost) + "/app/starlingkeep?standalone=1&sv=1.0.0.17";
  // The next page is encoded as a whole, so its own '?', '&' and '=' become %3F, %26 and %3D. Left
  // bare, its "&sv=" would read as a further parameter of the hand-off address.
  EXPECT_EQ(handoff_url("ab+cd=ef", next_path(start)),
            service_origin() +
                "/api/sso/session?ticket=ab%2Bcd%3Def&next="
                "%2Fapp%2Fstarlingkeep%3Fstandalone%3D1%26sv%3D1.0.0.17");
  EXPECT_EQ(service_origin(), "https://" + std::string(build::kServiceHost));
}

}  // namespace
}  // namespace orvik::shared_signin
