// The real program beside its desktop entry: docks and task switchers pair a window with its menu
// entry by the entry's StartupWMClass, so that must be the class the main window gets; and the
// offline page's symbol must be drawn by a colour emoji font, not left as an empty box.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/e2e/startup/x_window.h"
#include "tests/support/e2e.h"
#include "tests/support/harness_env.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kEnglishTitle = "Starling Keep";
const std::map<std::string, std::optional<std::string>> kEnglish = {
    {"LANG", "en_US.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};

std::string entry_value(std::string_view key) {
  std::ifstream in(DESKTOP_ENTRY);
  const std::string prefix = std::string(key) + "=";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return {};
}

// The class part of WM_CLASS (instance, class), as the window manager reads it.
std::expected<std::string, std::string> window_class(const Sandbox& sandbox,
                                                     const std::string& id) {
  auto r = run(sandbox, "xprop",
               {.args = {"-display", harness_env().display, "-id", id, "WM_CLASS"}}, 20s);
  if (!r) return std::unexpected(r.error());
  static const std::regex pair(R"re(WM_CLASS\(STRING\) = "[^"]*", "([^"]*)")re");
  std::smatch m;
  if (!std::regex_search(r->out, m, pair)) return std::unexpected("xprop: " + r->out + r->err);
  return m[1];
}

// The strongest colour (largest spread between the channels, 0 to 255) in a part of a PNG.
std::expected<int, std::string> strongest_colour(const Sandbox& sandbox,
                                                 const std::filesystem::path& png, int x, int y,
                                                 int width, int height) {
  const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" +
                           std::to_string(x) + "+" + std::to_string(y);
  auto r = run(sandbox, "convert",
               {.args = {png.string(), "-crop", crop, "+repage", "-colorspace", "HCL", "-channel",
                         "G", "-separate", "-format", "%[fx:round(maxima*255)]", "info:-"}},
               20s);
  if (!r) return std::unexpected(r.error());
  if (!r->status.success()) return std::unexpected("convert: " + r->err);
  return std::stoi(r->out);
}

class DesktopTest : public E2ETest {};

TEST_F(DesktopTest, DesktopEntryNamesTheClassOfTheMainWindow) {
  ASSERT_TRUE(stub().add_page("/app/starlingkeep", "<!doctype html><title>panel</title>"));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  auto window = find_window(sandbox(), kEnglishTitle, 30s);
  ASSERT_TRUE(window) << window.error() << "\n" << app->stderr_text();
  auto klass = window_class(sandbox(), window->id);
  ASSERT_TRUE(klass) << klass.error();
  EXPECT_FALSE(klass->empty());
  EXPECT_EQ(entry_value("StartupWMClass"), *klass) << DESKTOP_ENTRY;
}

TEST_F(DesktopTest, OfflinePageSymbolIsDrawnInColour) {
  ASSERT_TRUE(stub().set_listen_mode(ListenMode::Refuse));
  auto app = start(PROGRAM, {.env = kEnglish});
  ASSERT_TRUE(app) << app.error();
  ASSERT_TRUE(find_window(sandbox(), kEnglishTitle, 30s)) << app->stderr_text();
  const auto screen = screen_size(sandbox());
  ASSERT_TRUE(screen) << screen.error();
  const auto [width, height] = *screen;

  // The offline page's dark background fills the window first.
  std::string background;
  std::filesystem::path shot;
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until;) {
    shot = screenshot("offline-page");
    ASSERT_FALSE(shot.empty());
    auto pixel = pixel_hex(sandbox(), shot, width / 2, height - 20);
    ASSERT_TRUE(pixel) << pixel.error();
    background = *pixel;
    if (background == "0B1220") break;
    std::this_thread::sleep_for(500ms);  // waiting for the failed load to show the page
  }
  ASSERT_EQ(background, "0B1220") << "screenshot: " << shot;

  // The page centres its column on the screen, the symbol about 130 pixels above the middle.
  // Its other colours there (text #e6edf6 and #9fb0c8 on #0b1220) spread their channels by 41 at
  // most; the satellite dish of a colour font by about 90, a missing glyph's box not at all.
  auto strongest = strongest_colour(sandbox(), shot, width / 2 - 100, height / 2 - 250, 200, 250);
  ASSERT_TRUE(strongest) << strongest.error();
  EXPECT_GE(*strongest, 60) << "screenshot: " << shot;
}

}  // namespace
}  // namespace orvik::e2e
