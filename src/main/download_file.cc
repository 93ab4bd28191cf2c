// POSIX file work of update downloads.
#include "src/main/download_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/environment.h"

namespace orvik::main {
namespace {

std::string os_text(int error) { return std::strerror(error); }

// Closes on every way out; close errors after a successful write are reported by the caller.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release_and_close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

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
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (fd.get() < 0) return std::unexpected(os_text(errno));
  if (fd.release_and_close() != 0) return std::unexpected(os_text(errno));
  return {};
}

std::expected<void, std::string> append_to_file(const std::filesystem::path& path,
                                                std::span<const std::uint8_t> bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(os_text(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_text(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  if (fd.release_and_close() != 0) return std::unexpected(os_text(errno));
  return {};
}

std::optional<std::uint64_t> file_size_of(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace orvik::main
