// The main window's title, in Persian for a Persian user interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik::main {

inline constexpr std::string_view kEnglishTitle = "Starling Keep";
inline constexpr std::string_view kPersianTitle = "نگهبان سار";

// The title for a Windows language identifier: Persian when its primary language is 0x29.
std::string window_title_for(std::uint16_t langid);
// The title for the user's UI language; a fresh copy at each call.
std::string window_title();

}  // namespace orvik::main
