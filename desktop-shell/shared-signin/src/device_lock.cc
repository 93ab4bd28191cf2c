// Taking and releasing the device lock.
#include "desktop-shell/shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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

// Holds an exclusive advisory lock on the sign-in directory for the few system calls that look
// at the lock file and then delete it. Without it, two processes that both saw a stale file
// could each delete it, and the second delete could remove the fresh file the first had just
// created, letting both in. Where the directory cannot be locked the step runs unguarded.
class DirectoryGuard {
 public:
  explicit DirectoryGuard(const std::filesystem::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~DirectoryGuard() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the advisory lock
  }
  DirectoryGuard(const DirectoryGuard&) = delete;
  DirectoryGuard& operator=(const DirectoryGuard&) = delete;

 private:
  int fd_;
};

// Under the directory guard: deletes the lock file when it is (still) stale. True when the file
// is gone afterwards, so the caller can try to create it at once.
bool remove_if_stale(const std::filesystem::path& dir, const std::filesystem::path& path) {
  DirectoryGuard guard(dir);
  if (!is_stale(path)) return false;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool is_stale_lock_age(std::int64_t age_100ns) {
  return age_100ns > kStaleLockAge.count() * kTicksPerSecond;
}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)),
      identity_(other.identity_),
      held_(other.held_) {
  other.held_ = false;
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release_device_lock(*this);
    path_ = std::move(other.path_);
    identity_ = other.identity_;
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
      struct stat created{};
      const bool known = ::fstat(fd, &created) == 0;
      ::close(fd);
      if (!known) return DeviceLock(path, {});
      return DeviceLock(path, DeviceLock::FileIdentity{created.st_dev, created.st_ino, created.st_mtim.tv_sec,
                                           created.st_mtim.tv_nsec, true});
    }
    const int open_error = errno;
    if (open_error == EINTR) continue;
    if (open_error != EEXIST)
      return std::unexpected(LockError{LockError::Kind::Io, describe(open_error, "cannot create", path)});
    // A stale file was left by a holder that ended without releasing: retry at once. When it
    // cannot be removed the next attempt would find it again, so then the wait goes on as for a
    // live holder and still ends at the time-out.
    if (is_stale(path) && remove_if_stale(dir, path)) continue;
    if (std::chrono::steady_clock::now() - start >= timeout)
      return std::unexpected(LockError{LockError::Kind::Busy, {}});
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

void release_device_lock(DeviceLock& lock) {
  if (!lock.held_) return;
  lock.held_ = false;
  DirectoryGuard guard(lock.path_.parent_path());
  struct stat now{};
  if (::lstat(lock.path_.c_str(), &now) != 0) return;
  // A file this holding could not identify (fstat failed at creation) is removed all the same.
  // The last-write time tells our file from a newer one that reused its inode number.
  const DeviceLock::FileIdentity& id = lock.identity_;
  const bool ours = !id.known || (now.st_dev == id.device && now.st_ino == id.inode &&
                                  now.st_mtim.tv_sec == id.mtime_sec &&
                                  now.st_mtim.tv_nsec == id.mtime_nsec);
  if (ours) ::unlink(lock.path_.c_str());
}

}  // namespace orvik::signin
