// The device lock: a file "device.lock" in the sign-in directory that a shell creates before it
// changes the shared sign-in record and removes when the change is done. Creation is create-new,
// so of several processes (or threads) that try at once exactly one wins; the file's content (the
// holder's process id) is for people, only its existence and last-write time count.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace orvik::shared_signin {

inline constexpr std::string_view kDeviceLockName = "device.lock";

// A lock file older than this (by its last-write time, strictly) was left by a holder that died.
inline constexpr std::chrono::seconds kStaleLockAge{20};
// Pause between two attempts while another holder keeps the file.
inline constexpr std::chrono::milliseconds kLockPollInterval{40};
// How often a holder writes its file's last-write time again: a quarter of the stale age, so a
// holder that is a few seconds late still looks alive to every shell.
inline constexpr std::chrono::seconds kLockRefreshInterval{5};

struct LockError {
  enum class Kind {
    Busy,  // the file existed, was not stale (or could not be deleted), and the time-out ran out
    Io,    // the directory or the file cannot be created for another reason, or the directory
           // is not the user's own
  };
  Kind kind;
  std::string description;  // the system's description, for Io; never shown to a user
};

// A held lock. While it is held, its file's last-write time is written again every
// kLockRefreshInterval, so it never looks stale to another shell, however long the holding
// lasts. Releasing happens at release_device_lock or on destruction, whichever comes first, and
// ends the refresh; the second does nothing. Move-only: exactly one value owns a holding.
class DeviceLock {
 public:
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  const std::filesystem::path& path() const { return path_; }
  bool held() const { return holding_ != nullptr; }

 private:
  friend std::expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path&,
                                                                  std::chrono::nanoseconds);
  friend void release_device_lock(DeviceLock&);
  // What a holding keeps until its release (device_lock.cc); its end is the release.
  struct Holding;
  DeviceLock(std::filesystem::path path, std::unique_ptr<Holding> holding);

  std::filesystem::path path_;
  std::unique_ptr<Holding> holding_;
};

// Whether a lock file of this age, in 100-nanosecond units (the current time minus its last-write
// time), is stale: strictly more than kStaleLockAge. A negative age (a time in the future) never
// is.
bool is_stale_lock_age(std::int64_t age_100ns);

// Creates `dir` (with its parents, create_own_dir) and takes the lock in it, trying every
// kLockPollInterval until `timeout` has passed. A directory that is not the user's own
// (open_own_dir) is Io, like one that cannot be created, and nothing in it is touched. A stale
// file is deleted under a short advisory lock of the directory and the creation retried at once;
// when the stale file cannot be deleted, the wait goes on like for a live holder, so it still
// ends at `timeout`, and when another process keeps the directory locked until then the result is
// Busy. A time-out of zero makes exactly one attempt (besides retries after deleting a stale
// file). The holding keeps `timeout`: it also bounds the wait of its release.
std::expected<DeviceLock, LockError> acquire_device_lock(const std::filesystem::path& dir,
                                                         std::chrono::nanoseconds timeout);

// Ends the refresh and deletes the lock file when `lock` still holds it and the file is still
// the one it created, then marks it released. A holder that was kept from its refresh past the
// stale age (a stopped process) may have had its file taken over by another process; that
// process's file is left alone. The deletion waits for the directory's advisory lock at most the
// acquisition's time-out, and without it still deletes the file when the name leads to the one
// this holding created. A failure to delete is ignored.
void release_device_lock(DeviceLock& lock);

}  // namespace orvik::shared_signin
