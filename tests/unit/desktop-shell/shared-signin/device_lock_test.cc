// The device lock: create-new holding, release once, staleness by last-write time, the polling
// wait, and exclusion across processes.
#include "desktop-shell/shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/desktop-shell/shared-signin/planted_files.h"
#include "tests/unit/support/temp_dir.h"

extern char** environ;

namespace orvik::shared_signin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using test_files::make_lock_file;
using test_files::read_file;
using test_files::set_mtime;

TEST(DeviceLock, HoldsTheFileWithThePidLineAndReleasesItOnce) {
  test::TempDir tmp;
  const auto dir = tmp.path() / "a" / "b";  // missing parents are created
  auto lock = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(lock->held());
  EXPECT_EQ(lock->path(), dir / "device.lock");
  EXPECT_EQ(read_file(lock->path()), std::to_string(::getpid()) + "\n");

  release_device_lock(*lock);
  EXPECT_FALSE(lock->held());
  EXPECT_FALSE(std::filesystem::exists(dir / "device.lock"));

  // A second release, and then the drop, must not delete another holder's file.
  auto other = acquire_device_lock(dir, 0s);
  ASSERT_TRUE(other.has_value());
  release_device_lock(*lock);
  { auto dropped = std::move(*lock); }
  EXPECT_TRUE(std::filesystem::exists(dir / "device.lock"));
}

TEST(DeviceLock, IsReleasedWhenDroppedAndMovesWithItsOwner) {
  test::TempDir tmp;
  {
    auto lock = acquire_device_lock(tmp.path(), 0s);
    ASSERT_TRUE(lock.has_value());
    DeviceLock moved = std::move(*lock);
    EXPECT_FALSE(lock->held());
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(acquire_device_lock(tmp.path(), 0s).has_value());
  }
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "device.lock"));
  EXPECT_TRUE(acquire_device_lock(tmp.path(), 0s).has_value());
}

TEST(DeviceLock, StalenessIsStrictlyOverTwentySeconds) {
  struct Case {
    std::int64_t age_100ns;
    bool stale;
  };
  constexpr std::array kCases = {
      Case{-1, false},          Case{0, false},          Case{199'999'999, false},
      Case{200'000'000, false}, Case{200'000'001, true}, Case{210'000'000, true},
  };
  for (const auto& [age, stale] : kCases) EXPECT_EQ(is_stale_lock_age(age), stale) << age;
}

TEST(DeviceLock, StaleFileIsTakenAtOnce) {
  test::TempDir tmp;
  make_lock_file(tmp.path(), -21s);
  const auto start = Clock::now();
  auto lock = acquire_device_lock(tmp.path(), 0s);  // no time to wait at all
  ASSERT_TRUE(lock.has_value());
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(read_file(lock->path()), std::to_string(::getpid()) + "\n");
}

TEST(DeviceLock, FileOfTwentySecondsIsWaitedForUntilItTurnsStale) {
  test::TempDir tmp;
  make_lock_file(tmp.path(), -20s + 300ms);  // not stale for another 300 ms
  EXPECT_FALSE(acquire_device_lock(tmp.path(), 0s).has_value());
  const auto start = Clock::now();
  auto lock = acquire_device_lock(tmp.path(), 3s);
  ASSERT_TRUE(lock.has_value());
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 2s);
}

TEST(DeviceLock, FreshOrFutureFileIsWaitedOutToBusy) {
  for (const auto offset : {std::chrono::milliseconds(-1s), std::chrono::milliseconds(3600s)}) {
    test::TempDir tmp;
    make_lock_file(tmp.path(), offset);
    const auto start = Clock::now();
    auto lock = acquire_device_lock(tmp.path(), 250ms);
    const auto waited = Clock::now() - start;
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, LockError::Kind::Busy);
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 250ms + 500ms);
    EXPECT_TRUE(std::filesystem::exists(tmp.path() / "device.lock"));  // never deleted
  }
}

TEST(DeviceLock, StaleFileThatCannotBeDeletedEndsAtTheTimeOut) {
  test::TempDir tmp;
  // A directory in the lock file's place is "exists" to create-new and cannot be unlinked.
  std::filesystem::create_directories(tmp.path() / "device.lock");
  set_mtime(tmp.path() / "device.lock", -60s);
  const auto start = Clock::now();
  auto lock = acquire_device_lock(tmp.path(), 200ms);
  ASSERT_FALSE(lock.has_value());
  EXPECT_EQ(lock.error().kind, LockError::Kind::Busy);
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST(DeviceLock, UncreatableDirectoryIsIoAtOnce) {
  test::TempDir tmp;
  std::ofstream(tmp.path() / "file") << "x";
  for (const auto& dir : {tmp.path() / "file", tmp.path() / "file" / "sub"}) {
    const auto start = Clock::now();
    auto lock = acquire_device_lock(dir, 3s);
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, LockError::Kind::Io);
    EXPECT_FALSE(lock.error().description.empty());
    EXPECT_LT(Clock::now() - start, 500ms);
  }
}

// Holds the advisory lock of the directory through a descriptor of its own, as another process
// would, until the value is dropped or `at_most` has passed: a wait without a bound then ends in
// a failed expectation rather than a hang.
class DirectoryHeldElsewhere {
 public:
  DirectoryHeldElsewhere(const std::filesystem::path& dir, std::chrono::seconds at_most)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    holding_ = std::jthread([this, at_most](std::stop_token stop) {
      std::mutex m;
      std::condition_variable_any until_dropped;
      std::unique_lock lock(m);
      until_dropped.wait_for(lock, stop, at_most, [] { return false; });
      held_ = false;
      ::flock(fd_, LOCK_UN);
    });
  }
  ~DirectoryHeldElsewhere() {
    holding_ = {};
    ::close(fd_);
  }
  bool still_held() const { return held_; }

 private:
  int fd_;
  std::atomic<bool> held_{true};
  std::jthread holding_;
};

TEST(DeviceLock, DirectoryLockedElsewhereBoundsEveryWait) {
  test::TempDir tmp;
  const auto file = tmp.path() / kDeviceLockName;
  {
    // Deleting a stale file needs the directory: Busy once the time-out has passed.
    make_lock_file(tmp.path(), -60s);
    DirectoryHeldElsewhere other(tmp.path(), 10s);
    auto lock = acquire_device_lock(tmp.path(), 250ms);
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, LockError::Kind::Busy);
    EXPECT_TRUE(other.still_held());
    EXPECT_EQ(read_file(file), "999999\n");  // not ours to delete unguarded
    std::filesystem::remove(file);
  }
  // Creating the file needs no directory lock. The release waits for it at most the time-out,
  // then still deletes its own file, and never one that another holder put in its place.
  for (const bool replaced : {false, true}) {
    auto lock = acquire_device_lock(tmp.path(), 250ms);
    ASSERT_TRUE(lock.has_value());
    DirectoryHeldElsewhere other(tmp.path(), 10s);
    if (replaced) {
      std::filesystem::remove(file);
      std::ofstream(file) << "424242\n";
    }
    release_device_lock(*lock);
    EXPECT_TRUE(other.still_held()) << replaced;
    EXPECT_EQ(std::filesystem::exists(file), replaced);
    std::filesystem::remove(file);
  }
}

// Whether the file's last-write time makes it stale to every shell.
bool looks_stale(const std::filesystem::path& path) {
  using FileClock = std::filesystem::file_time_type::clock;
  return FileClock::now() - std::filesystem::last_write_time(path) > kStaleLockAge;
}

// A dead holder's lock file, created the way the next holding in this process would create it
// (a fresh descriptor of the directory, then create-new in it), so it takes the descriptors that
// a holding released just before had. Open while the test looks, written long ago.
class DeadHoldersFile {
 public:
  explicit DeadHoldersFile(const std::filesystem::path& dir)
      : dir_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        file_(
            ::openat(dir_, kDeviceLockName.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
    EXPECT_GE(file_, 0);
    set_mtime(dir / kDeviceLockName, -60s);
  }
  ~DeadHoldersFile() {
    ::close(file_);
    ::close(dir_);
  }

 private:
  int dir_;
  int file_;
};

TEST(DeviceLock, HolderKeepsItsFileFreshUntilReleasedOrDropped) {
  test::TempDir tmp;
  const auto held_dir = tmp.path() / "held";
  auto held = acquire_device_lock(held_dir, 0s);
  ASSERT_TRUE(held.has_value());
  // As if the holding had begun long ago: only a refresh makes the file fresh again.
  set_mtime(held->path(), -60s);

  // A refresh that outlived its holding would land on the file planted after it.
  const auto released_dir = tmp.path() / "released";
  auto released = acquire_device_lock(released_dir, 0s);
  ASSERT_TRUE(released.has_value());
  const auto start = Clock::now();
  release_device_lock(*released);
  EXPECT_LT(Clock::now() - start, kLockRefreshInterval);  // the refresh is stopped, not waited out
  const DeadHoldersFile after_release(released_dir);
  const auto dropped_dir = tmp.path() / "dropped";
  ASSERT_TRUE(acquire_device_lock(dropped_dir, 0s).has_value());
  const DeadHoldersFile after_drop(dropped_dir);

  std::this_thread::sleep_for(kLockRefreshInterval + 1500ms);
  EXPECT_FALSE(looks_stale(held->path()));
  auto other = acquire_device_lock(held_dir, 0s);
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error().kind, LockError::Kind::Busy);
  EXPECT_TRUE(looks_stale(released_dir / kDeviceLockName));
  EXPECT_TRUE(looks_stale(dropped_dir / kDeviceLockName));
}

// Runs the contender program and returns its pid.
pid_t spawn_contender(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = LOCK_CONTENDER_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits for every contender; each must have ended with 0 (3: two holders were inside at once).
void expect_clean_exits(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: two holders were inside at once";
  }
}

TEST(DeviceLock, ExcludesOtherProcesses) {
  test::TempDir tmp;
  const auto witness = (tmp.path() / "inside").string();
  constexpr int kProcesses = 5;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcesses; ++i) {
    pids.push_back(spawn_contender({(tmp.path() / "lock").string(), "60", witness}));
    ASSERT_GT(pids.back(), 0);
  }
  expect_clean_exits(pids);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "lock" / "device.lock"));
}

TEST(DeviceLock, StaleTakeoversUnderContentionLetOneHolderIn) {
  test::TempDir tmp;
  const auto witness = (tmp.path() / "inside").string();
  constexpr int kProcesses = 6;
  std::vector<pid_t> pids;
  for (int i = 0; i < kProcesses; ++i) {
    pids.push_back(spawn_contender({(tmp.path() / "lock").string(), "12", witness, "2"}));
    ASSERT_GT(pids.back(), 0);
  }
  expect_clean_exits(pids);
}

TEST(DeviceLock, ReleaseLeavesAFileThatAnotherHolderCreated) {
  test::TempDir tmp;
  auto lock = acquire_device_lock(tmp.path(), 0s);
  ASSERT_TRUE(lock.has_value());
  // This holding outlived the stale age and another process took the lock over.
  std::filesystem::remove(lock->path());
  std::ofstream(lock->path()) << "424242\n";
  release_device_lock(*lock);
  EXPECT_FALSE(lock->held());
  EXPECT_EQ(read_file(tmp.path() / kDeviceLockName), "424242\n");
}

}  // namespace
}  // namespace orvik::shared_signin
