// Whole-file reads and writes.
#include "desktop-shell/shared-signin/src/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/files.h"

namespace orvik::shared_signin {
namespace {

// Opens without following a final symbolic link and without blocking on a FIFO, then insists
// on a regular file.
os::UniqueFd open_regular(int dir_fd, const char* name, int flags) {
  os::UniqueFd fd(::openat(dir_fd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd) return fd;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return os::UniqueFd();
  return fd;
}

}  // namespace

std::optional<std::string> read_whole_file(int dir_fd, const char* name) {
  const os::UniqueFd fd = open_regular(dir_fd, name, O_RDONLY);
  if (!fd) return std::nullopt;
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

bool replace_file_contents(int dir_fd, const char* name, std::string_view data) {
  // O_TRUNC only after the check: opening without it and truncating afterwards leaves anything
  // that is not a regular file untouched.
  os::UniqueFd fd = open_regular(dir_fd, name, O_WRONLY | O_CREAT);
  if (!fd) return false;
  const bool written = ::ftruncate(fd.get(), 0) == 0 && os::write_all(fd.get(), data).has_value();
  const bool closed = fd.close() == 0;
  return written && closed;
}

}  // namespace orvik::shared_signin
