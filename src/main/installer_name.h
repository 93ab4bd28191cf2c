// The file name an update download is stored under, made from the name the page gives. Only the
// last path component survives and only a few plain ASCII characters are kept, so whatever the
// page sends, the file lands directly inside the download directory.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace orvik::main {

inline constexpr std::string_view kBadInstallerName = "bad installer name";
inline constexpr std::string_view kUnsupportedInstallerKind = "unsupported installer kind";

enum class InstallerKind { command_interpreter, appimage, opener };

// The cleaned file name (letter case kept), or one of the two texts above.
std::expected<std::string, std::string> installer_file_name(std::string_view filename);

// How an installer with this file name is started: ".exe" and ".msi" through the command
// interpreter, ".appimage" directly, anything else through the desktop's opener.
InstallerKind installer_kind(std::string_view file_name);

}  // namespace orvik::main
