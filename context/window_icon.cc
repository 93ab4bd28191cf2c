// The pixels come from window_icon_rgba.inc, which scripts/make-icons.py writes together with
// icon.ico, so the window and the program file show the same drawing.
#include "context/window_icon.h"

#include <array>
#include <cstdint>

namespace orvik::context {
namespace {

constexpr std::uint32_t kSide = 16;
constexpr std::array<std::uint8_t, kSide* kSide* 4> kPixels = {
#include "context/window_icon_rgba.inc"
};

}  // namespace

shell::Icon default_window_icon() {
  return shell::Icon{kSide, kSide, std::vector<std::uint8_t>(kPixels.begin(), kPixels.end())};
}

}  // namespace orvik::context
