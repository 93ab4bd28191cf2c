// The permission check matches the page's address against the remote patterns on every page
// command; matching (and reading a parsed URL's components) must not allocate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "orvik/build_settings.h"
#include "platform/url/url_pattern.h"

namespace {
thread_local long allocations = 0;
}  // namespace

// Counting replacements of the global allocation functions, for this test program only.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace orvik::url {
namespace {

TEST(UrlPatternMatch, DoesNotAllocate) {
  auto init = parse_constructor_string("https://*." + std::string(build::kDomain)).value();
  init.pathname = init.search = init.hash = "*";
  UrlPattern pattern = UrlPattern::compile(init).value();
  auto url =
      parse("https://" + std::string(build::kServiceHost) + ":8443/app/x?standalone=1#y").value();
  auto other =
      parse("https://" + std::string(build::kServiceHost) + "/app/starlingkeep?sv=1").value();

  long before = allocations;
  bool with_port = pattern.matches(url);
  bool without_port = pattern.matches(other);
  bool views = url.host().has_value() && !url.hostname().empty() && url.query().has_value() &&
               !url.pathname_view().empty() && url.is_special() && same_origin(url, url);
  long after = allocations;
  EXPECT_FALSE(with_port);  // no port in the pattern is the default port
  EXPECT_TRUE(without_port);
  EXPECT_TRUE(views);
  EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace orvik::url
