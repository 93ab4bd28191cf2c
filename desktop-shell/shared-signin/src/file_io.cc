// Whole writes and whole-file reads.
#include "desktop-shell/shared-signin/src/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvik::shared_signin {

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// Opens without following a final symbolic link and without blocking on a FIFO, then insists
// on a regular file.
int open_regular(int dir_fd, const char* name, int flags) {
  const int fd = ::openat(dir_fd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> read_whole_file(int dir_fd, const char* name) {
  const int fd = open_regular(dir_fd, name, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

bool replace_file_contents(int dir_fd, const char* name, std::string_view data) {
  // O_TRUNC only after the check: opening without it and truncating afterwards leaves anything
  // that is not a regular file untouched.
  const int fd = open_regular(dir_fd, name, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  const bool written = ::ftruncate(fd, 0) == 0 && write_all(fd, data);
  const bool closed = ::close(fd) == 0;
  return written && closed;
}

}  // namespace orvik::shared_signin
