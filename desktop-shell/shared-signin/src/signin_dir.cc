// The sign-in directory's path.
#include "desktop-shell/shared-signin/src/signin_dir.h"

#include <array>

#include "platform/os/environment.h"
#include "platform/text/utf8.h"

namespace orvik::shared_signin {

std::uint32_t home_hash(std::string_view bytes) {
  std::uint32_t h = 0x84222325u;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x1B3u;  // unsigned arithmetic wraps modulo 2^32 by definition
  }
  return h;
}

std::string signin_dir_name(std::string_view home) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::uint32_t h = home_hash(home);
  std::array<char, 8> hex{};
  for (int i = 7; i >= 0; --i) {
    hex[static_cast<std::size_t>(i)] = kDigits[h & 0xF];
    h >>= 4;
  }
  return std::string("orvik-signin-") + std::string(hex.data(), hex.size());
}

std::filesystem::path signin_dir() {
  if (auto explicit_dir = os::env("ORVIK_SIGNIN_DIR"); explicit_dir && !explicit_dir->empty())
    return std::filesystem::path(*explicit_dir);
  std::filesystem::path base;
  if (auto runtime_dir = os::env("XDG_RUNTIME_DIR"); runtime_dir && !runtime_dir->empty())
    base = *runtime_dir;
  else
    base = os::temp_dir();
  std::string home = os::env("HOME").value_or("");
  if (!text::is_valid_utf8(home)) home.clear();
  return base / signin_dir_name(home);
}

}  // namespace orvik::shared_signin
