// File work of update downloads: the download directory under the system temporary directory,
// and the download file, created empty once and then opened for each chunk and closed again, so
// that no handle stays open between commands. Failures are the operating system's texts.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace orvik::main {

inline constexpr std::string_view kDownloadDirName = "orvik-update";

// The system temporary directory + "orvik-update", created with its missing parents. The
// temporary directory is shared by every user of the machine, so a download directory that is
// a symbolic link, belongs to another user or is writable by others is refused: someone else
// could otherwise swap the installer before it is started.
std::expected<std::filesystem::path, std::string> prepare_download_dir();

// Creates the file, or empties it when it exists. Never follows a symbolic link.
std::expected<void, std::string> create_empty_file(const std::filesystem::path& path);

// Appends all of `bytes` to the existing file (never creating it, never following a link).
std::expected<void, std::string> append_to_file(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes);

// The file's size, or nothing when it cannot be read.
std::optional<std::uint64_t> file_size_of(const std::filesystem::path& path);

}  // namespace orvik::main
