// Taking and releasing the device lock.
#include "desktop-shell/shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

#include "desktop-shell/shared-signin/src/own_dir.h"

namespace orvik::shared_signin {
namespace {

using Clock = std::chrono::steady_clock;

// Times in 100-nanosecond units since the epoch, the resolution the shells of the ecosystem judge
// staleness in, so a file exactly 20 s old counts as fresh everywhere.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// kDeviceLockName views a string literal, which ends in a terminating zero.
const char* const kLockName = kDeviceLockName.data();

// The one line on standard error before the process ends when a holding's refresh cannot start.
constexpr std::string_view kRefreshThreadFailure =
    "unable to start the device lock's refresh thread";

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
  struct stat info {};
  if (::fstatat(dir.fd(), kLockName, &info, 0) != 0) return false;
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return is_stale_lock_age(ticks(now) - ticks(info.st_mtim));
}

// An exclusive advisory lock on the sign-in directory, held for the few system calls that look
// at the lock file and then delete it. Without it, two processes that both saw a stale file
// could each delete it, and the second delete could remove the fresh file the first had just
// created, letting both in. Any process of the user can keep the directory locked for as long as
// it likes, so the lock is only tried, every kLockPollInterval, until the caller's time-out has
// passed since `start`. Where the directory cannot be locked at all the step runs unguarded.
class DirectoryGuard {
 public:
  DirectoryGuard(const OwnDir& dir, Clock::time_point start, std::chrono::nanoseconds timeout)
      : fd_(dir.fd()) {
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;
      if (Clock::now() - start >= timeout) {
        taken_elsewhere_ = true;
        return;
      }
      std::this_thread::sleep_for(kLockPollInterval);
    }
  }
  ~DirectoryGuard() {
    if (held_) ::flock(fd_, LOCK_UN);
  }
  DirectoryGuard(const DirectoryGuard&) = delete;
  DirectoryGuard& operator=(const DirectoryGuard&) = delete;

  // Whether another holder kept the directory locked until the time-out.
  bool taken_elsewhere() const { return taken_elsewhere_; }

 private:
  int fd_;
  bool held_ = false;
  bool taken_elsewhere_ = false;
};

enum class StaleStep { removed, kept, busy };

// Under the directory guard: deletes the lock file when it is (still) stale. `removed` when the
// file is gone afterwards, so the caller can try to create it at once; `busy` when the guard
// was not had in time.
StaleStep remove_if_stale(const OwnDir& dir, Clock::time_point start,
                          std::chrono::nanoseconds timeout) {
  DirectoryGuard guard(dir, start, timeout);
  if (guard.taken_elsewhere()) return StaleStep::busy;
  if (!is_stale(dir)) return StaleStep::kept;
  const bool gone = ::unlinkat(dir.fd(), kLockName, 0) == 0 || errno == ENOENT;
  return gone ? StaleStep::removed : StaleStep::kept;
}

}  // namespace

// What a holding keeps open: the directory, so that the release reaches the same one, and the
// file it created, whose inode number no other file can take while it is open. The release
// removes the file only while the name still leads to that inode.
//
// A holding may last longer than the stale age (the start-up hand-off holds the lock across two
// service exchanges), and every shell judges a holder dead by its file's last-write time alone.
// So while it holds, a thread of its own writes that time again every kLockRefreshInterval,
// through the open file: a file at the lock's path that is not this holding's is never touched.
struct DeviceLock::Holding {
  Holding(OwnDir directory, int lock_file, std::chrono::nanoseconds lock_timeout)
      : dir(std::move(directory)), file(lock_file), timeout(lock_timeout) {
    try {
      refresher = std::jthread([this](std::stop_token stop) { keep_fresh(stop); });
    } catch (const std::system_error& error) {
      // A holder that cannot stay fresh would be taken over while it works: an internal fault.
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(kRefreshThreadFailure.size()),
                   kRefreshThreadFailure.data(), error.what());
      std::abort();
    }
  }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

  ~Holding() {
    // The refresh goes on while the release waits for the directory, so the file cannot turn
    // stale under a long wait; it ends before the file is removed and its descriptor closed.
    const DirectoryGuard guard(dir, Clock::now(), timeout);
    refresher.request_stop();
    refresher.join();
    remove_own_file();
  }

  // Woken early only by the release's stop request.
  void keep_fresh(std::stop_token stop) const {
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    for (;;) {
      stopped.wait_for(lock, stop, kLockRefreshInterval, [] { return false; });
      if (stop.stop_requested()) return;
      (void)::futimens(file.get(), nullptr);  // a failure leaves the holding as it is
    }
  }

  // Without the guard (another process kept the directory locked past the time-out) the file is
  // still removed when it is provably this holding's: left behind, it would make every shell
  // wait for it to turn stale. No shell deletes a fresh file, and the refresh has kept this one
  // fresh, so nobody replaces it between the check and the removal.
  void remove_own_file() {
    struct stat mine {
    }, now{};
    if (::fstat(file.get(), &mine) != 0) return;
    if (::fstatat(dir.fd(), kLockName, &now, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (now.st_dev == mine.st_dev && now.st_ino == mine.st_ino) ::unlinkat(dir.fd(), kLockName, 0);
  }

  OwnDir dir;
  os::UniqueFd file;                 // closed after the refresh has ended and the file is removed
  std::chrono::nanoseconds timeout;  // the acquisition's, which also bounds the release
  std::jthread refresher;            // last: it starts when everything it uses exists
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
  const auto start = Clock::now();
  for (;;) {
    const int fd = ::openat(own->fd(), kLockName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_process_id(fd);
      return DeviceLock(path, std::make_unique<DeviceLock::Holding>(std::move(*own), fd, timeout));
    }
    const int open_error = errno;
    if (open_error == EINTR) continue;
    if (open_error != EEXIST)
      return std::unexpected(
          LockError{LockError::Kind::Io, describe(open_error, "cannot create", path)});
    // A stale file was left by a holder that ended without releasing: retry at once. When it
    // cannot be removed the next attempt would find it again, so then the wait goes on as for a
    // live holder and still ends at the time-out.
    if (is_stale(*own)) {
      const StaleStep step = remove_if_stale(*own, start, timeout);
      if (step == StaleStep::removed) continue;
      if (step == StaleStep::busy) return std::unexpected(LockError{LockError::Kind::Busy, {}});
    }
    if (Clock::now() - start >= timeout)
      return std::unexpected(LockError{LockError::Kind::Busy, {}});
    std::this_thread::sleep_for(kLockPollInterval);
  }
}

void release_device_lock(DeviceLock& lock) { lock.holding_.reset(); }

}  // namespace orvik::shared_signin
