// The embedded front end: one page, stored compressed, inflated on every get.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "context/asset_store.h"

namespace orvik::context {
namespace {

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(AssetStore, IndexPageIsTheTenLinePlaceholder) {
  auto store = make_asset_store();
  store->setup();
  auto page = store->get("/index.html");
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->size(), 472u);
  std::string text = as_text(*page);

  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    auto lf = text.find('\n', start);
    ASSERT_NE(lf, std::string::npos) << "every line ends with a line feed";
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "<!doctype html>");
  EXPECT_EQ(lines[1], "<!--");
  for (int i = 2; i < 8; ++i) EXPECT_TRUE(lines[i].starts_with("  ")) << lines[i];
  EXPECT_EQ(lines[8], "-->");
  EXPECT_EQ(lines[9], "<html><body></body></html>");
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(AssetStore, PageEqualsTheSourceFile) {
  std::ifstream in(ORVIK_SOURCE_DIR "/context/dist-stub/index.html", std::ios::binary);
  ASSERT_TRUE(in) << "source page missing";
  std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(as_text(*make_asset_store()->get("/index.html")), source);
}

TEST(AssetStore, OnlyTheExactKeyIsFound) {
  auto store = make_asset_store();
  constexpr std::array<std::string_view, 7> misses = {
      "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html/", "", "//index.html"};
  for (std::string_view key : misses) EXPECT_FALSE(store->get(key).has_value()) << key;
}

TEST(AssetStore, EveryGetInflatesAFreshCopy) {
  auto store = make_asset_store();
  auto first = store->get("/index.html");
  ASSERT_TRUE(first.has_value());
  std::vector<std::uint8_t> original = *first;
  first->assign(first->size(), 'x');
  EXPECT_EQ(store->get("/index.html"), original);
}

TEST(AssetStore, EnumeratesTheOneCompressedEntry) {
  auto entries = make_asset_store()->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "/index.html");
  // Stored as a Brotli stream, so smaller than the page itself.
  EXPECT_GT(entries[0].second.size(), 0u);
  EXPECT_LT(entries[0].second.size(), 472u);
}

TEST(AssetStore, NoContentSecurityHashes) {
  auto store = make_asset_store();
  EXPECT_TRUE(store->csp_hashes("/index.html").empty());
  EXPECT_TRUE(store->csp_hashes("/other.html").empty());
}

}  // namespace
}  // namespace orvik::context
