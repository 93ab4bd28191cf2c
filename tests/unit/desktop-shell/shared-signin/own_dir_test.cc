// Which sign-in directories the lock and the stamp use: only the user's own. One that another
// user controls is left exactly as it is, whatever was planted in it.
#include "desktop-shell/shared-signin/src/own_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "tests/unit/desktop-shell/shared-signin/planted_files.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::shared_signin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// An account that is not the test's: nobody and nogroup on Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

// What is planted: a lock file that turned stale long ago and a stamp far in the future, as
// someone who wants every shell to wait for ever, or to sign out, would leave them.
constexpr std::string_view kPlantedStamp = "99999999999999\n";

struct Arrangement {
  std::string name;
  // Makes the sign-in directory `dir` (its parent exists) and returns where the planted files lie.
  std::function<fs::path(const fs::path& dir)> make;
  bool used;
};

fs::path plant_in(const fs::path& dir, fs::perms mode) {
  fs::create_directory(dir);
  test_files::make_lock_file(dir, -60s);
  std::ofstream(dir / kSignedOutAtName) << kPlantedStamp;
  fs::permissions(dir, mode);
  return dir;
}

// Hands the directory and what is in it to `user` and `group`.
void give(const fs::path& dir, uid_t user, gid_t group) {
  for (const auto& entry : fs::directory_iterator(dir))
    ASSERT_EQ(::lchown(entry.path().c_str(), user, group), 0);
  ASSERT_EQ(::lchown(dir.c_str(), user, group), 0);
}

// Takes the lock, reads and writes the stamp in `dir`, and checks the outcome against whether
// the directory is to be used; a directory that is not used keeps its planted files unchanged.
void expect_outcome(const Arrangement& a) {
  SCOPED_TRACE(a.name);
  test::TempDir tmp;
  const fs::path dir = tmp.path() / "orvik-signin-0badf00d";
  const fs::path planted = a.make(dir);
  const auto lock_mtime = fs::last_write_time(planted / kDeviceLockName);

  auto lock = acquire_device_lock(dir, 0s);
  EXPECT_EQ(lock.has_value(), a.used);
  if (lock) {
    release_device_lock(*lock);
  } else {
    EXPECT_EQ(lock.error().kind, LockError::Kind::Io);
  }
  EXPECT_EQ(read_signed_out_at(dir), a.used ? 99999999999999 : 0);
  EXPECT_EQ(write_signed_out_at(dir, 7), a.used);

  if (a.used) {
    EXPECT_EQ(test_files::read_file(planted / kSignedOutAtName), "7\n");
    EXPECT_FALSE(fs::exists(planted / kDeviceLockName));  // the stale one was taken over
    return;
  }
  EXPECT_EQ(test_files::read_file(planted / kSignedOutAtName), kPlantedStamp);
  EXPECT_EQ(test_files::read_file(planted / kDeviceLockName), "999999\n");
  EXPECT_EQ(fs::last_write_time(planted / kDeviceLockName), lock_mtime);
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(planted))
    names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), 2u) << "something was added to the directory";
}

TEST(OwnDir, OnlyTheUsersOwnDirectoryIsUsed) {
  const std::vector<Arrangement> arrangements = {
      {"0700", [](const fs::path& d) { return plant_in(d, fs::perms::owner_all); }, true},
      {"0755",
       [](const fs::path& d) {
         return plant_in(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
       },
       true},
      {"0775 with the user's primary group",
       [](const fs::path& d) {
         const fs::path planted = plant_in(d, fs::perms::owner_all | fs::perms::group_all |
                                                  fs::perms::others_read | fs::perms::others_exec);
         // A directory takes the group of the process, or of a set-group-ID parent.
         EXPECT_EQ(::chown(d.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
         return planted;
       },
       true},
      {"writable by others", [](const fs::path& d) { return plant_in(d, fs::perms::all); }, false},
      {"sticky and writable by others, like the shared temporary directory",
       [](const fs::path& d) { return plant_in(d, fs::perms::all | fs::perms::sticky_bit); },
       false},
      {"a link to a directory of the user's own",
       [](const fs::path& d) {
         const fs::path planted = plant_in(d.parent_path() / "target", fs::perms::owner_all);
         fs::create_directory_symlink(planted, d);
         return planted;
       },
       false},
  };
  for (const auto& a : arrangements) expect_outcome(a);
}

TEST(OwnDir, DirectoryOfAnotherUserOrGroupIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a directory to another user needs root";
  const auto given = [](fs::perms mode, uid_t user, gid_t group) {
    return [=](const fs::path& d) {
      const fs::path planted = plant_in(d, mode);
      give(d, user, group);
      return planted;
    };
  };
  constexpr auto k0770 = fs::perms::owner_all | fs::perms::group_all;
  constexpr auto k0750 = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  const uid_t me = ::geteuid();
  const std::vector<Arrangement> arrangements = {
      {"another user's, 0777", given(fs::perms::all, kOtherUser, kOtherGroup), false},
      {"another user's, 0700", given(fs::perms::owner_all, kOtherUser, kOtherGroup), false},
      {"the user's, 0770 with another group", given(k0770, me, kOtherGroup), false},
      {"the user's, 0750 with another group that cannot write", given(k0750, me, kOtherGroup),
       true},
  };
  for (const auto& a : arrangements) expect_outcome(a);
}

TEST(OwnDir, CreatesMissingDirectoriesForTheUserAlone) {
  test::TempDir tmp;
  const fs::path dir = tmp.path() / "parent" / "orvik-signin-0badf00d";
  const mode_t old_mask = ::umask(0);  // the mode asked for is all the directories get
  auto lock = acquire_device_lock(dir, 0s);
  ::umask(old_mask);
  ASSERT_TRUE(lock.has_value()) << lock.error().description;
  for (const auto& made : {dir, dir.parent_path()}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
}

}  // namespace
}  // namespace orvik::shared_signin
