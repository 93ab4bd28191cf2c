// The window title from the user's UI language (not the installer's language or the locale of
// formats): only the primary language decides, so every Persian variant gets the Persian name.
#include "src/main/window_title.h"

#include "platform/os/ui_language.h"

namespace orvik::main {
namespace {
constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint16_t kPersian = 0x29;
}  // namespace

std::string window_title_for(std::uint16_t langid) {
  return std::string((langid & kPrimaryLanguageMask) == kPersian ? kPersianTitle : kEnglishTitle);
}

std::string window_title() { return window_title_for(os::user_default_ui_language()); }

}  // namespace orvik::main
