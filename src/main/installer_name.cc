// Installer name rule and installer kinds.
#include "src/main/installer_name.h"

#include <array>

namespace orvik::main {
namespace {

constexpr std::size_t kMaxNameBytes = 128;
constexpr std::array<std::string_view, 4> kAcceptedSuffixes = {".exe", ".msi", ".appimage", ".deb"};

bool kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::expected<std::string, std::string> installer_file_name(std::string_view filename) {
  if (const auto sep = filename.find_last_of("/\\"); sep != std::string_view::npos)
    filename.remove_prefix(sep + 1);
  // Bytes of a non-ASCII character are all 0x80 or above, so filtering bytes drops whole
  // characters.
  std::string name;
  name.reserve(filename.size());
  for (char c : filename)
    if (kept(c)) name.push_back(c);
  const auto first = name.find_first_not_of('.');
  if (first == std::string::npos) return std::unexpected(std::string(kBadInstallerName));
  name.erase(name.find_last_not_of('.') + 1);
  name.erase(0, first);
  if (name.size() > kMaxNameBytes) return std::unexpected(std::string(kBadInstallerName));
  const std::string lower = ascii_lower(name);
  for (std::string_view suffix : kAcceptedSuffixes)
    if (lower.ends_with(suffix)) return name;
  return std::unexpected(std::string(kUnsupportedInstallerKind));
}

InstallerKind installer_kind(std::string_view file_name) {
  const std::string lower = ascii_lower(file_name);
  if (lower.ends_with(".exe") || lower.ends_with(".msi")) return InstallerKind::command_interpreter;
  if (lower.ends_with(".appimage")) return InstallerKind::appimage;
  return InstallerKind::opener;
}

}  // namespace orvik::main
