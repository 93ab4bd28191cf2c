// The command-line sign-in modes of the real program, and eight processes minting and signing
// out at once against the stub service and the real Secret Service.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop-shell/shared-signin/src/shared_record.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "tests/e2e/signin_shell/shell_signin_fixture.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kToken = "refresh-stored-0123456789";

// Far past the age at which a lock file counts as left by a holder that died.
constexpr std::chrono::seconds kLongAgo{60};

// Sets the file's last-write time `age` into the past, in whole seconds; returns that time.
std::time_t backdate(const std::filesystem::path& path, std::chrono::seconds age) {
  const std::time_t written = ::time(nullptr) - age.count();
  const timespec times[2] = {{.tv_sec = written, .tv_nsec = 0}, {.tv_sec = written, .tv_nsec = 0}};
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
  return written;
}

class SigninFlags : public ShellSigninTest {
 protected:
  RunResult flag_run(std::vector<std::string> args) {
    auto result = run(sandbox(), PROGRAM, {.args = std::move(args)}, 30s);
    EXPECT_TRUE(result) << result.error();
    return result ? *result : RunResult{};
  }
  void take_lock() {
    std::filesystem::create_directories(signin_dir());
    std::ofstream(signin_dir() / "device.lock") << "1\n";
  }
};

TEST_F(SigninFlags, StateAndSignout) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool record_before;
    std::string out, err;
    int status;
    bool record_after;
  };
  const std::string in = "shared sign-in: ";
  const std::vector<Case> cases = {
      {"state, signed in", {"--orvik-signin-state"}, true, in + "signed in\n", "", 0, true},
      {"state, signed out", {"--orvik-signin-state"}, false, in + "signed out\n", "", 0, false},
      {"both flags: only the state",
       {"--orvik-signout", "x", "--orvik-signin-state"},
       true,
       in + "signed in\n",
       "",
       0,
       true},
      {"sign-out after an address",
       {builtin_start(), "--orvik-signout"},
       true,
       in + "signed out (record removed)\n",
       "",
       0,
       false},
      {"sign-out, no record",
       {"--orvik-signout"},
       false,
       in + "signed out (no record)\n",
       "",
       0,
       false},
      {"not a flag: window mode",
       {"--orvik-signout=1", "--ORVIK-SIGNIN-STATE"},
       true,
       "",
       "",
       -1,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.record_before) {
      store_record("user-1", kToken);
    } else {
      (void)secret_clear(sandbox(), record_attributes());  // fails when nothing is stored
    }
    ASSERT_EQ(stored_text().has_value(), c.record_before);
    const std::int64_t stamp_before = shared_signin::read_signed_out_at(signin_dir());
    const std::size_t logouts_before = stub().requests("/api/auth/logout")->size();
    if (c.status < 0) {
      // A window-mode start stays up; it is not a flag mode.
      auto shell = start_shell("w", c.args);
      ASSERT_TRUE(shell) << shell.error();
      EXPECT_FALSE(shell->wait_for(2s).has_value());
      shell->kill();
    } else {
      const RunResult r = flag_run(c.args);
      EXPECT_EQ(r.status.code, c.status) << to_string(r.status);
      EXPECT_TRUE(r.status.exited());
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(stored_text().has_value(), c.record_after);
    const bool signed_out = c.out.find("signed out (") != std::string::npos;
    if (signed_out) {
      // Every sign-out writes a newer stamp, also when nothing was stored.
      EXPECT_GT(shared_signin::read_signed_out_at(signin_dir()), stamp_before);
    } else {
      EXPECT_EQ(shared_signin::read_signed_out_at(signin_dir()), stamp_before);
    }
    const auto logouts = stub().requests("/api/auth/logout");
    EXPECT_EQ(logouts->size() - logouts_before, c.record_before && signed_out ? 1u : 0u);
  }
}

TEST_F(SigninFlags, SignoutBusy) {
  store_record("user-1", kToken);
  take_lock();
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = flag_run({"--orvik-signout"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(r.status.code, 2) << to_string(r.status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_TRUE(stored_text().has_value());
  EXPECT_TRUE(std::filesystem::exists(signin_dir() / "device.lock"));  // not ours to remove
  // The state mode takes no lock.
  const RunResult state = flag_run({"--orvik-signin-state"});
  EXPECT_EQ(state.out, "shared sign-in: signed in\n");
}

TEST_F(SigninFlags, SignoutWhileAnotherProcessLocksTheFolder) {
  // Another process keeps an advisory lock on the sign-in directory for 40 s. A sign-out needs
  // that lock only to delete a stale lock file and to release; it waits for it no longer than
  // its own time-out and never leaves its lock file behind.
  struct Case {
    std::string name;
    bool stale_file;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {"no lock file", false, 0, "shared sign-in: signed out (record removed)\n", ""},
      {"a stale lock file", true, 2, "", "shared sign-in: sign-out failed (busy)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store_record("user-1", kToken);
    std::filesystem::create_directories(signin_dir());
    if (c.stale_file) {
      take_lock();
      backdate(signin_dir() / "device.lock", kLongAgo);
    }
    auto holder =
        start("flock", {.args = {signin_dir().string(), "sh", "-c", "echo locked; exec sleep 40"}});
    ASSERT_TRUE(holder) << holder.error();
    ASSERT_TRUE(holder->wait_for_output(Stream::Stdout, "locked\n", 10s)) << holder->stderr_text();

    const RunResult r = flag_run({"--orvik-signout"});
    EXPECT_TRUE(holder->running()) << "the sign-out waited for the other process";
    EXPECT_EQ(r.status.code, c.status) << to_string(r.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(stored_text().has_value(), c.status != 0);
    // A stale file is not the sign-out's to delete without the directory's lock.
    EXPECT_EQ(std::filesystem::exists(signin_dir() / "device.lock"), c.stale_file);
    holder->kill();
    std::filesystem::remove(signin_dir() / "device.lock");
  }
}

TEST_F(SigninFlags, SignoutInAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the folder to another user needs root";
  // Without a runtime folder the sign-in directory lies in the shared temporary folder. Another
  // user made it first, open to everyone, with a lock file of theirs long stale and a stamp.
  sandbox().unset_env("XDG_RUNTIME_DIR");
  ::unsetenv("XDG_RUNTIME_DIR");
  const auto dir = signin_dir();
  ASSERT_EQ(dir.parent_path(), sandbox().temp_dir());
  std::filesystem::create_directory(dir);
  std::ofstream(dir / "device.lock") << "4321\n";
  std::ofstream(dir / "signed-out-at") << "99999999999999\n";
  const std::time_t written = backdate(dir / "device.lock", kLongAgo);
  for (const auto& path : {dir / "device.lock", dir / "signed-out-at", dir})
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  store_record("user-1", kToken);

  const RunResult r = flag_run({"--orvik-signout"});
  EXPECT_EQ(r.status.code, 2) << to_string(r.status);
  EXPECT_EQ(r.err, "shared sign-in: sign-out failed (busy)\n");
  EXPECT_TRUE(stored_text().has_value());
  EXPECT_TRUE(stub().requests("/api/auth/logout")->empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<std::string>{"device.lock", "signed-out-at"}));
  struct stat lock {};
  ASSERT_EQ(::stat((dir / "device.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, 65534u);
  EXPECT_EQ(lock.st_mtim.tv_sec, written);
  std::ifstream lock_text(dir / "device.lock");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lock_text), {}), "4321\n");
  std::ifstream stamp_text(dir / "signed-out-at");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stamp_text), {}), "99999999999999\n");
}

class SigninNoVault : public ShellSigninTest {
 protected:
  SandboxOptions sandbox_options() const override {
    return {.secret_service = SecretService::None};
  }
};

TEST_F(SigninNoVault, Flags) {
  auto state = run(sandbox(), PROGRAM, {.args = {"--orvik-signin-state"}}, 30s);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->status.code, 0);
  EXPECT_EQ(state->out, "shared sign-in: signed out\n");
  EXPECT_EQ(state->err, "");
  auto signout = run(sandbox(), PROGRAM, {.args = {"--orvik-signout"}}, 30s);
  ASSERT_TRUE(signout) << signout.error();
  EXPECT_EQ(signout->status.code, 2);
  EXPECT_EQ(signout->out, "");
  EXPECT_EQ(signout->err, "shared sign-in: sign-out failed (no-vault)\n");
  EXPECT_EQ(shared_signin::read_signed_out_at(signin_dir()), 0);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SigninFlags, Race) {
  // Four minters, two sign-outs through the library (which note, under the lock, the stamp
  // they replace) and two through the program's flag mode, all at once.
  constexpr int kRounds = 12;
  const std::string order_file = (sandbox().root() / "signout-order").string();
  const std::string rounds = std::to_string(kRounds);
  std::vector<std::vector<std::string>> roles;
  for (int i = 0; i < 4; ++i) roles.push_back({"mint", rounds});
  for (int i = 0; i < 2; ++i) roles.push_back({"signout", rounds, order_file});
  for (int i = 0; i < 2; ++i) roles.push_back({"signout-program", rounds, PROGRAM});
  std::vector<Process> racers;
  for (const auto& args : roles) {
    auto racer = start(RACE_DRIVER, {.args = args});
    ASSERT_TRUE(racer) << racer.error();
    racers.push_back(std::move(*racer));
  }

  int minted = 0, signed_out = 0, busy = 0;
  for (std::size_t i = 0; i < racers.size(); ++i) {
    const auto status = racers[i].wait_for(90s);
    ASSERT_TRUE(status.has_value()) << roles[i][0] << " hung";
    EXPECT_TRUE(status->success()) << roles[i][0] << ": " << to_string(*status) << "\n"
                                   << racers[i].stdout_text() << racers[i].stderr_text();
    const auto words = lines_of(racers[i].stdout_text());
    EXPECT_EQ(words.size(), static_cast<std::size_t>(kRounds)) << roles[i][0];
    for (const auto& word : words) {
      if (word == "ok") {
        (roles[i][0] == "mint" ? minted : signed_out) += 1;
      } else if (word == "busy") {
        ++busy;
      }
    }
  }

  // The store holds no record or one valid record.
  auto search = run(
      sandbox(), "secret-tool",
      {.args = {"search", "--all", "service", "ir.orvik.desktop.signin", "username", "shared"}});
  ASSERT_TRUE(search) << search.error();
  int items = 0;
  for (const auto& line : lines_of(search->out + search->err))
    items += line.starts_with("[/") ? 1 : 0;
  EXPECT_LE(items, 1) << search->out;
  const auto text = stored_text();
  if (text) {
    EXPECT_TRUE(shared_signin::parse_shared_record(*text).has_value())
        << "an invalid record is stored";
  }
  EXPECT_EQ(items, text ? 1 : 0);

  // In the order the library's sign-outs held the lock, each found a stamp newer than the one
  // the sign-out before it found: every sign-out in between wrote a larger one.
  std::ifstream order(order_file);
  std::vector<std::int64_t> found;
  for (std::int64_t stamp; order >> stamp;) found.push_back(stamp);
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GT(found[i], found[i - 1]) << i;
  if (!found.empty()) {
    EXPECT_GT(shared_signin::read_signed_out_at(signin_dir()), found.back());
  }
  EXPECT_FALSE(std::filesystem::exists(signin_dir() / "device.lock"));

  std::cout << "race: " << racers.size() << " processes, " << minted << " mints, " << signed_out
            << " sign-outs (" << found.size() << " with their stamp noted), " << busy
            << " busy, store holds " << items << " record(s)\n";
  RecordProperty("mints", minted);
  RecordProperty("signouts", signed_out);
  RecordProperty("busy", busy);
}

}  // namespace
}  // namespace orvik::e2e
