// Fuzzes the URL parser: whatever parses must serialize to an href that parses back to itself,
// with the same components, and a URL pattern built from fuzzed text must never crash the matcher.
// The first byte picks a base URL (or none) so that relative references are covered too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/url/url.h"
#include "platform/url/url_pattern.h"

namespace {

using orvik::url::Url;

const Url* base_for(std::uint8_t selector) {
  static const Url bases[] = {
      orvik::url::parse("https://user:pw@app.example:8443/a/b/c?q#f").value(),
      orvik::url::parse("file:///C:/dir/file").value(),
      orvik::url::parse("sc://host/p/q").value(),
      orvik::url::parse("mailto:someone@example.org").value(),
  };
  return selector < 4 ? &bases[selector] : nullptr;
}

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Url* base = base_for(data[0] % 8);
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  auto once = orvik::url::parse(input, base);
  if (once) {
    auto twice = orvik::url::parse(once->href());
    require(twice.has_value());
    require(twice->href() == once->href());
    require(twice->scheme() == once->scheme());
    require(twice->host() == once->host());
    require(twice->port() == once->port());
    require(twice->pathname_view() == once->pathname_view());
    require(twice->query() == once->query());
    require(twice->fragment() == once->fragment());
    require(twice->origin().serialize() == once->origin().serialize());
  }

  if (auto init = orvik::url::parse_constructor_string(input)) {
    if (auto pattern = orvik::url::UrlPattern::compile(*init); pattern && once) {
      (void)pattern->matches(*once);
    }
  }
  return 0;
}
