// The sign-in directory as the shells open it. Without a runtime folder it lies in the shared
// temporary directory, where another local user could make it first and then plant sign-out
// stamps (forcing sign-outs in every shell), keep a lock file fresh for ever or delete ours. So
// the lock and the stamp use the directory only when it is the user's own, and reach the files
// in it through the handle that was checked, never through the path again.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "platform/os/files.h"

namespace orvik::shared_signin {

// An open directory, closed with the value. Move-only.
class OwnDir {
 public:
  explicit OwnDir(int fd) : fd_(fd) {}
  int fd() const { return fd_.get(); }

 private:
  os::UniqueFd fd_;
};

// Creates `dir` and every missing parent, each with mode 0700 (less what the umask takes); what
// exists already is left as it is. The system's description when a part cannot be created.
std::expected<void, std::string> create_own_dir(const std::filesystem::path& dir);

// Opens `dir` when it is the user's own: a directory itself (not a link to one), owned by the
// effective user, and writable by nobody else: not by others, and by its group only when that
// group is the user's primary group (systems with user-private groups and umask 002 make 0775
// folders, and peer shells there must keep working). Otherwise a description of what is wrong.
std::expected<OwnDir, std::string> open_own_dir(const std::filesystem::path& dir);

}  // namespace orvik::shared_signin
