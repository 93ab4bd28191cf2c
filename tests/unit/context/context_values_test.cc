// The configuration and package values of the built context, as the shell and the setup step
// read them.
#include <gtest/gtest.h>

#include <filesystem>

#include "context/asset_store.h"
#include "context/generate_context.h"

namespace orvik::context {
namespace {

class ContextValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = new shell::AppContext(generate_context(make_asset_store()));
  }
  static void TearDownTestSuite() { delete context_; }
  static const shell::AppContext& ctx() { return *context_; }

 private:
  static shell::AppContext* context_;
};
shell::AppContext* ContextValues::context_ = nullptr;

TEST_F(ContextValues, Configuration) {
  const shell::AppConfig& c = ctx().config;
  EXPECT_EQ(c.product_name, "Orvik-starlingkeep");
  EXPECT_EQ(c.product_name->size(), 18u);
  EXPECT_EQ(c.version, "1.0.0");
  EXPECT_EQ(c.identifier, "io.orvik.desktop.starlingkeep");
  EXPECT_EQ(c.identifier.size(), 29u);
  EXPECT_FALSE(c.publisher.has_value());
  EXPECT_TRUE(c.windows.empty());
  EXPECT_TRUE(c.global_command_interface);
  EXPECT_FALSE(c.csp.has_value());
  EXPECT_FALSE(c.dev_csp.has_value());
  EXPECT_FALSE(c.freeze_prototype);
  EXPECT_EQ(c.front_end_dist, "../dist-stub");
  EXPECT_EQ(ctx().scripts_to_inject,
            std::vector<shell::InjectedScript>{shell::InjectedScript::global_command_interface});
}

// The installer-language key is made of the publisher, or without one the identifier's second
// dot-separated part, and the product name.
TEST_F(ContextValues, RegistryKeyParts) {
  const shell::AppConfig& c = ctx().config;
  ASSERT_FALSE(c.publisher.has_value());
  auto first_dot = c.identifier.find('.');
  auto second_dot = c.identifier.find('.', first_dot + 1);
  EXPECT_EQ(c.identifier.substr(first_dot + 1, second_dot - first_dot - 1), "orvik");
  EXPECT_EQ(*c.product_name, "Orvik-starlingkeep");
}

TEST_F(ContextValues, BundleIconsAreAbsolutePathsOfExistingFiles) {
  const std::vector<std::string> names = {"32x32.png", "128x128.png", "128x128@2x.png", "icon.png",
                                          "icon.ico"};
  const auto& icons = ctx().config.bundle_icons;
  ASSERT_EQ(icons.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::filesystem::path path(icons[i]);
    EXPECT_TRUE(path.is_absolute()) << icons[i];
    EXPECT_EQ(path.filename(), names[i]);
    EXPECT_EQ(path.parent_path().filename(), "desktop-icons");
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << icons[i];
  }
}

TEST_F(ContextValues, PackageInformation) {
  const shell::PackageInfo& p = ctx().package;
  EXPECT_EQ(p.name, "Orvik-starlingkeep");
  EXPECT_EQ(p.version.major, 1u);
  EXPECT_EQ(p.version.minor, 0u);
  EXPECT_EQ(p.version.patch, 0u);
  EXPECT_TRUE(p.version.pre_release.empty());
  EXPECT_TRUE(p.version.build_metadata.empty());
  EXPECT_EQ(p.version.to_string(), "1.0.0");
  EXPECT_EQ(p.authors, "Orvik");
  EXPECT_EQ(p.short_name, "orvik_starlingkeep");
  EXPECT_EQ(p.description, "Orvik desktop standalone \xE2\x80\x94 starlingkeep");
  EXPECT_EQ(p.description.size(), 41u);
  std::size_t chars = 0;
  for (unsigned char b : p.description) chars += (b & 0xC0) != 0x80;
  EXPECT_EQ(chars, 39u);
}

TEST_F(ContextValues, DefaultWindowIconIs16By16Rgba) {
  const shell::Icon& icon = ctx().default_window_icon;
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  EXPECT_EQ(icon.rgba.size(), 1024u);
}

TEST_F(ContextValues, CarriesTheGivenAssetStore) {
  auto store = make_asset_store();
  const shell::AssetStore* raw = store.get();
  shell::AppContext c = generate_context(std::move(store));
  EXPECT_EQ(c.assets.get(), raw);
}

}  // namespace
}  // namespace orvik::context
