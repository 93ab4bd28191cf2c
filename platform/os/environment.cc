// Environment variables through the C library, the temporary directory and /proc/self/exe.
#include "platform/os/environment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace orvik::os {
namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

std::optional<std::string> env(std::string_view name) {
  if (name.empty() || holds_nul(name) || name.find('=') != std::string_view::npos)
    return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::expected<void, std::string> set_env(std::string_view name, std::string_view value) {
  // setenv itself refuses an empty name or one with '='; a NUL would silently cut the text short.
  if (holds_nul(name) || holds_nul(value))
    return std::unexpected(std::string(std::strerror(EINVAL)));
  if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
    return std::unexpected(std::string(std::strerror(errno)));
  }
  return {};
}

std::filesystem::path temp_dir() {
  std::error_code error;
  auto path = std::filesystem::temp_directory_path(error);
  if (error || path.empty()) return "/tmp";
  return path;
}

std::expected<std::filesystem::path, std::string> current_exe() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(error.message());
  return path;
}

}  // namespace orvik::os
