// Creating and opening the user's own sign-in directory.
#include "desktop-shell/shared-signin/src/own_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace orvik::shared_signin {
namespace {

std::string describe(int error, std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// The group of the user's account. Without an account entry the process's group is the only
// one known to be the user's.
gid_t primary_group() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_gid;
  return ::getegid();
}

}  // namespace

std::expected<void, std::string> create_own_dir(const std::filesystem::path& dir) {
  std::filesystem::path part;
  for (const auto& name : dir) {
    part /= name;
    if (name.empty()) continue;  // the end of a path with a trailing separator
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return std::unexpected(describe(errno, "cannot create", part));
  }
  return {};
}

std::expected<OwnDir, std::string> open_own_dir(const std::filesystem::path& dir) {
  // O_NOFOLLOW refuses a link in the directory's place; O_DIRECTORY anything but a directory.
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(describe(errno, "cannot open", dir));
  OwnDir own(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(describe(errno, "cannot examine", dir));
  if (info.st_uid != ::geteuid()) return std::unexpected(dir.string() + " belongs to another user");
  if ((info.st_mode & S_IWOTH) != 0)
    return std::unexpected(dir.string() + " is writable by other users");
  // The account is looked up only for a group-writable directory, which this shell never makes.
  if ((info.st_mode & S_IWGRP) != 0 && info.st_gid != primary_group())
    return std::unexpected(dir.string() + " is writable by a group other than the user's own");
  return own;
}

}  // namespace orvik::shared_signin
