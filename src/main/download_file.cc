// POSIX file work of update downloads.
#include "src/main/download_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/os/environment.h"
#include "platform/os/files.h"

namespace orvik::main {
namespace {

std::string os_text(int error) { return std::strerror(error); }

}  // namespace

std::expected<std::filesystem::path, std::string> prepare_download_dir() {
  const std::filesystem::path dir = os::temp_dir() / kDownloadDirName;
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  if (ec) return std::unexpected(ec.message());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(os_text(errno));
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return std::unexpected(os_text(errno));
  if (!S_ISDIR(st.st_mode)) return std::unexpected(dir.string() + ": " + os_text(ENOTDIR));
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return std::unexpected(dir.string() + ": not a private directory of this user");
  return dir;
}

std::expected<void, std::string> create_empty_file(const std::filesystem::path& path) {
  // Closed on every way out; a close that fails after the work is reported.
  os::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!fd) return std::unexpected(os_text(errno));
  if (fd.close() != 0) return std::unexpected(os_text(errno));
  return {};
}

std::expected<void, std::string> append_to_file(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes) {
  os::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return std::unexpected(os_text(errno));
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto written = os::write_all(fd.get(), text); !written)
    return std::unexpected(os_text(written.error()));
  if (fd.close() != 0) return std::unexpected(os_text(errno));
  return {};
}

std::optional<std::uint64_t> file_size_of(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace orvik::main
