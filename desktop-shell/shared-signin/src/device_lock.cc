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
#include <thread>

#include "desktop-shell/shared-signin/src/own_dir.h"

namespace orvik::signin {
namespace {

// Times in 100-nanosecond units since the epoch, the resolution the shells of the ecosystem judge
// staleness in, so a file exactly 20 s old counts as fresh everywhere.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// kDeviceLockName views a string literal, which ends in a terminating zero.
const char* const kLockName = kDeviceLockName.data();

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

// True when the lock file was last written more than kStaleLockAge ago. A file that cannot be
// examined, or whose time lies in the future, is not stale.
bool is_stale(const OwnDir& dir) {
  struct stat info{};
  if (::fstatat(dir.fd(), kLockName, &info, 0) != 0) return false;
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
  explicit DirectoryGuard(const OwnDir& dir) : fd_(dir.fd()) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~DirectoryGuard() { ::flock(fd_, LOCK_UN); }
  DirectoryGuard(const DirectoryGuard&) = delete;
  DirectoryGuard& operator=(const DirectoryGuard&) = delete;

 private:
  int fd_;
};

// Under the directory guard: deletes the lock file when it is (still) stale. True when the file
// is gone afterwards, so the caller can try to create it at once.
bool remove_if_stale(const OwnDir& dir) {
  DirectoryGuard guard(dir);
  if (!is_stale(dir)) return false;
  return ::unlinkat(dir.fd(), kLockName, 0) == 0 || errno == ENOENT;
}

}  // namespace

// The directory the file lies in, kept open so the release reaches the same directory, and the
// identity of the file this holding created: the release removes that file only.
struct DeviceLock::Holding {
  OwnDir dir;
  dev_t device = 0;
  ino_t inode = 0;
  time_t mtime_sec = 0;
  long mtime_nsec = 0;
  bool known = false;

  ~Holding() {
    DirectoryGuard guard(dir);
    struct stat now{};
    if (::fstatat(dir.fd(), kLockName, &now, AT_SYMLINK_NOFOLLOW) != 0) return;
    // A file this holding could not identify (fstat failed at creation) is removed all the same.
    // The last-write time tells our file from a newer one that reused its inode number.
    const bool ours = !known || (now.st_dev == device && now.st_ino == inode &&
                                 now.st_mtim.tv_sec == mtime_sec &&
                                 now.st_mtim.tv_nsec == mtime_nsec);
    if (ours) ::unlinkat(dir.fd(), kLockName, 0);
  }
};

bool is_stale_lock_age(std::int64_t age_100ns) {
  return age_100ns > kStaleLockAge.count() * kTicksPerSecond;
}

DeviceLock::DeviceLock(std::filesystem::path path, std::unique_ptr<Holding> holding)
    : path_(std::move(path)), holding_(std::move(holding)) {}
DeviceLock::DeviceLock(DeviceLock&& other) noexcept = default;
// The holding this value had ends with the assignment, and with it its file.
DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept = default;
DeviceLock::~DeviceLock() = default;

std::expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                         std::chrono::nanoseconds timeout) {
  if (auto created = create_own_dir(dir); !created)
    return std::unexpected(LockError{LockError::Kind::Io, std::move(created.error())});
  auto own = open_own_dir(dir);
  if (!own) return std::unexpected(LockError{LockError::Kind::Io, std::move(own.error())});
  const std::filesystem::path path = dir / kDeviceLockName;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int fd = ::openat(own->fd(), kLockName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_process_id(fd);
      auto holding = std::make_unique<DeviceLock::Holding>(std::move(*own));
      struct stat created{};
      if (::fstat(fd, &created) == 0) {
        holding->device = created.st_dev;
        holding->inode = created.st_ino;
        holding->mtime_sec = created.st_mtim.tv_sec;
        holding->mtime_nsec = created.st_mtim.tv_nsec;
        holding->known = true;
      }
      ::close(fd);
      return DeviceLock(path, std::move(holding));
    }
    const int open_error = errno;
    if (open_error == EINTR) continue;
    if (open_error != EEXIST)
      return std::unexpected(LockError{LockError::Kind::Io, describe(open_error, "cannot create", path)});
    // A stale file was left by a holder that ended without releasing: retry at once. When it
    // cannot be removed the next attempt would find it again, so then the wait goes on as for a
    // live holder and still ends at the time-out.
    if (is_stale(*own) && remove_if_stale(*own)) continue;
    if (std::chrono::steady_clock::now() - start >= timeout)
      return std::unexpected(LockError{LockError::Kind::Busy, {}});
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

void release_device_lock(DeviceLock& lock) { lock.holding_.reset(); }

}  // namespace orvik::signin
