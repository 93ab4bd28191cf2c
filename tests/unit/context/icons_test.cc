// The icon files in context/desktop-icons and the embedded default window icon made from the
// same drawing: sizes, formats and image order, and that the window icon equals the 16-pixel
// image of icon.ico.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "context/window_icon.h"

namespace orvik::context {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_icon_file(const std::string& name) {
  std::ifstream in(std::string(ORVIK_SOURCE_DIR "/context/desktop-icons/") + name,
                   std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t le32(const Bytes& b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 | b.at(at + 3);
}

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool is_png(const Bytes& b, std::size_t at = 0) {
  return b.size() >= at + 24 &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin() + at);
}

struct IcoImage {
  std::uint32_t side;
  std::size_t offset, size;
};

std::vector<IcoImage> ico_directory(const Bytes& ico) {
  std::vector<IcoImage> out;
  for (std::uint32_t i = 0; i < le16(ico, 4); ++i) {
    std::size_t e = 6 + 16 * i;
    std::uint32_t side = ico.at(e) == 0 ? 256 : ico.at(e);
    EXPECT_EQ(ico.at(e + 1) == 0 ? 256 : ico.at(e + 1), side) << "square";
    EXPECT_EQ(le16(ico, e + 6), 32u) << "32 bits a pixel";
    out.push_back({side, le32(ico, e + 12), le32(ico, e + 8)});
  }
  return out;
}

TEST(Icons, PackagingPngsHaveTheirSizes) {
  struct Case {
    const char* name;
    std::uint32_t side;
  };
  constexpr std::array<Case, 4> cases = {
      {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}}};
  for (const auto& [name, side] : cases) {
    Bytes png = read_icon_file(name);
    ASSERT_TRUE(is_png(png)) << name;
    EXPECT_EQ(be32(png, 16), side) << name;  // IHDR width
    EXPECT_EQ(be32(png, 20), side) << name;  // IHDR height
    EXPECT_EQ(png.at(24), 8) << name;        // 8 bits a channel
    EXPECT_EQ(png.at(25), 6) << name;        // RGBA
  }
}

TEST(Icons, IcoHoldsSevenImagesInOrder) {
  Bytes ico = read_icon_file("icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le16(ico, 0), 0u);
  EXPECT_EQ(le16(ico, 2), 1u);  // icon, not cursor
  auto images = ico_directory(ico);
  constexpr std::array<std::uint32_t, 7> sides = {16, 24, 32, 48, 64, 128, 256};
  ASSERT_EQ(images.size(), sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const IcoImage& img = images[i];
    ASSERT_EQ(img.side, sides[i]);
    ASSERT_LE(img.offset + img.size, ico.size());
    if (img.side == 256) {
      ASSERT_TRUE(is_png(ico, img.offset));
      EXPECT_EQ(be32(ico, img.offset + 16), 256u);
      continue;
    }
    // BITMAPINFOHEADER: height doubled for the AND mask, 32 bits, uncompressed.
    std::size_t h = img.offset;
    EXPECT_EQ(le32(ico, h), 40u);
    EXPECT_EQ(le32(ico, h + 4), img.side);
    EXPECT_EQ(le32(ico, h + 8), img.side * 2);
    EXPECT_EQ(le16(ico, h + 14), 32u);
    EXPECT_EQ(le32(ico, h + 16), 0u);
    std::size_t pixels = std::size_t{img.side} * img.side * 4;
    std::size_t mask_stride = (img.side + 31) / 32 * 4;
    EXPECT_EQ(img.size, 40 + pixels + mask_stride * img.side);
    // The AND mask marks exactly the fully transparent pixels (rows bottom-up, like the XOR data).
    for (std::uint32_t row = 0; row < img.side; ++row)
      for (std::uint32_t col = 0; col < img.side; ++col) {
        std::uint8_t alpha = ico.at(h + 40 + (row * img.side + col) * 4 + 3);
        std::uint8_t bits = ico.at(h + 40 + pixels + row * mask_stride + col / 8);
        ASSERT_EQ((bits >> (7 - col % 8)) & 1, alpha == 0 ? 1 : 0)
            << img.side << "px at " << row << "," << col;
      }
  }
}

TEST(Icons, DefaultWindowIconIsThe16PixelImageOfTheIco) {
  Bytes ico = read_icon_file("icon.ico");
  auto images = ico_directory(ico);
  ASSERT_FALSE(images.empty());
  ASSERT_EQ(images[0].side, 16u);
  // Bottom-up BGRA rows into top-down RGBA rows.
  Bytes expected;
  std::size_t xor_data = images[0].offset + 40;
  for (int row = 15; row >= 0; --row)
    for (int col = 0; col < 16; ++col) {
      std::size_t p = xor_data + (static_cast<std::size_t>(row) * 16 + col) * 4;
      expected.insert(expected.end(), {ico.at(p + 2), ico.at(p + 1), ico.at(p), ico.at(p + 3)});
    }
  shell::Icon icon = default_window_icon();
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  EXPECT_EQ(icon.rgba, expected);
}

}  // namespace
}  // namespace orvik::context
