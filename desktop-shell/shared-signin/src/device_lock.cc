// Taking and releasing the device lock.
#include "desktop-shell/shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>

namespace orvik::signin {
namespace {

// Times in 100-nanosecond units since the epoch, the resolution the shells of the ecosystem judge
// staleness in, so a file exactly 20 s old counts as fresh everywhere.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

std::int64_t ticks(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kTicksPerSecond + t.tv_nsec / 100;
}

std::string describe(int error, std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

void write_process_id(int fd) {
  const std::string line = std::to_string(::getpid()) + "\n";
  ssize_t ignored = ::write(fd, line.data(), line.size());  // a failure leaves the lock held
  (void)ignored;
}

// True when the file at `path` was last written more than kStaleLockAge ago. A file that cannot
// be examined, or whose time lies in the future, is not stale.
bool is_stale(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return false;
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return is_stale_lock_age(ticks(now) - ticks(info.st_mtim));
}

}  // namespace

bool is_stale_lock_age(std::int64_t age_100ns) {
  return age_100ns > kStaleLockAge.count() * kTicksPerSecond;
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)), held_(other.held_) {
  other.held_ = false;
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release_device_lock(*this);
    path_ = std::move(other.path_);
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

DeviceLock::~DeviceLock() { release_device_lock(*this); }

std::expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                         std::chrono::nanoseconds timeout) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    return std::unexpected(
        LockError{LockError::Kind::Io, "cannot create " + dir.string() + ": " + error.message()});
  }
  const std::filesystem::path path = dir / kDeviceLockName;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_process_id(fd);
      ::close(fd);
      return DeviceLock(path);
    }
    const int open_error = errno;
    if (open_error == EINTR) continue;
    if (open_error != EEXIST)
      return std::unexpected(LockError{LockError::Kind::Io, describe(open_error, "cannot create", path)});
    if (is_stale(path)) {
      // Left by a holder that ended without releasing: retry at once. When the file cannot be
      // removed the next attempt would find it again, so then the wait goes on as for a live
      // holder and still ends at the time-out.
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
    }
    if (std::chrono::steady_clock::now() - start >= timeout)
      return std::unexpected(LockError{LockError::Kind::Busy, {}});
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

void release_device_lock(DeviceLock& lock) {
  if (!lock.held_) return;
  ::unlink(lock.path_.c_str());
  lock.held_ = false;
}

}  // namespace orvik::signin
