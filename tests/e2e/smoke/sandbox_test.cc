// Each test's sandbox isolates what the program under test touches: folders, the stand-ins
// and their logs, the Secret Service; and a started process can be waited for and killed
// with everything it started.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/e2e.h"

namespace orvik::e2e {
namespace {

using namespace std::chrono_literals;

// Running, as opposed to gone or a zombie waiting for the namespace's first process to reap it.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // The file cannot be read once the process is gone.
  if (!std::getline(stat, line)) return false;
  // The line reads "pid (name) state ...", and the name may itself hold spaces and parentheses, so
  // only the last ')' surely ends it. In "12 (my )sh) Z 1" that is position 10, and the state is
  // two further on, at 12: Z, a zombie. The size check keeps a cut-off line from being read past
  // its end.
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

class SandboxTest : public E2ETest {
 protected:
  RunResult sh(const std::string& script) {
    auto r = run(sandbox(), "sh", {.args = {"-c", script}});
    EXPECT_TRUE(r) << r.error();
    // When the shell could not be run the failure is already recorded, and the caller goes on with
    // an empty result.
    return r ? *r : RunResult{};
  }
};

TEST_F(SandboxTest, ProgramsSeeOnlyTheSandboxsFolders) {
  // printf repeats its format for each argument, so every variable gets its own line and an unset
  // one shows up as an empty line. $PWD comes last: programs start in the home folder.
  auto r = sh(
      R"(printf '%s\n' "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$TMPDIR" "$PWD")");
  const auto& s = sandbox();
  EXPECT_EQ(r.out, s.home().string() + "\n" + s.runtime_dir().string() + "\n" +
                       s.data_home().string() + "\n" + s.config_home().string() + "\n" +
                       s.cache_home().string() + "\n" + s.temp_dir().string() + "\n" +
                       s.home().string() + "\n");
  struct stat st {};
  ASSERT_EQ(::stat(s.runtime_dir().c_str(), &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: the owner has full
  // access, everyone else none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  auto other = Sandbox::create("other", {.secret_service = SecretService::None});
  ASSERT_TRUE(other) << other.error();
  EXPECT_NE((*other)->home(), s.home());
}

TEST_F(SandboxTest, StandInsLogEveryCallAndRegPrintsItsScript) {
  auto r = sh(
      R"sh(spd-say -r 0 -l '' -- "$(printf 'two\nlines')" && spd-say -C && cmd /C start '' 'C:\x.exe' ---- && xdg-open /tmp/a.deb)sh");
  ASSERT_TRUE(r.status.success()) << r.err;
  using Calls = std::vector<std::vector<std::string>>;
  EXPECT_EQ(sandbox().standin_calls("spd-say"),
            (Calls{{"-r", "0", "-l", "", "--", "two\nlines"}, {"-C"}}));
  EXPECT_EQ(sandbox().standin_calls("cmd"), (Calls{{"/C", "start", "", "C:\\x.exe", "----"}}));
  EXPECT_EQ(sandbox().standin_calls("xdg-open"), (Calls{{"/tmp/a.deb"}}));

  // Before any output is scripted, reg answers as for a missing key: status 1 and no output.
  auto missing_key = sh("reg query 'HKCU\\Software\\x' /v 'Installer Language'");
  EXPECT_EQ(missing_key.status.code, 1);
  EXPECT_TRUE(missing_key.out.empty());
  ASSERT_TRUE(sandbox().script_reg_output(
      "\nHKEY_CURRENT_USER\\Software\\x\n    Installer Language    REG_DWORD    1065\n\n"));
  auto answered = sh("reg query 'HKCU\\Software\\x' /v 'Installer Language'");
  EXPECT_EQ(answered.status.code, 0);
  EXPECT_NE(answered.out.find("REG_DWORD    1065\n"), std::string::npos) << answered.out;
  // The query that failed is logged as well as the answered one.
  EXPECT_EQ(sandbox().standin_calls("reg").size(), 2u);
}

TEST_F(SandboxTest, AHiddenStandInIsNotFoundByWhich) {
  EXPECT_EQ(sh("which spd-say").status.code, 0);
  sandbox().hide_standin("spd-say");
  EXPECT_EQ(sh("which spd-say").status.code, 1);
  EXPECT_EQ(sh("which reg").status.code, 0);
}

TEST_F(SandboxTest, EverySandboxHasASecretServiceOfItsOwn) {
  const SecretAttributes entry = {{"service", "e2e.sandbox.test"}, {"user", "shared"}};
  ASSERT_TRUE(secret_store(sandbox(), entry, "secret text"));
  auto found = secret_lookup(sandbox(), entry);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(*found, "secret text");

  auto other = Sandbox::create("other");
  ASSERT_TRUE(other) << other.error();
  // Looks up the very attributes stored above, so a hit could only come from a service shared by
  // the two sandboxes.
  auto elsewhere = secret_lookup(**other, entry);
  ASSERT_TRUE(elsewhere) << elsewhere.error();
  // The lookup itself worked and found nothing; an error would have failed the assertion before.
  EXPECT_FALSE(elsewhere->has_value());

  auto none = Sandbox::create("none", {.secret_service = SecretService::None});
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(secret_store(**none, entry, "x"));

  ASSERT_TRUE(secret_clear(sandbox(), entry));
  auto cleared = secret_lookup(sandbox(), entry);
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_FALSE(cleared->has_value());
}

TEST_F(SandboxTest, AProcessIsAwaitedAndKilledWithEverythingItStarted) {
  // The shell prints the child's pid before "ready", so that word means the pid has been written.
  // The final wait keeps the shell running until it is killed.
  auto p = start("sh", {.args = {"-c", "sleep 60 & echo child $!; echo ready >&2; wait"}});
  ASSERT_TRUE(p) << p.error();
  ASSERT_TRUE(p->wait_for_output(Stream::Stderr, "ready", 10s)) << p->stderr_text();
  // No status within 100 ms means that the process is still running.
  EXPECT_FALSE(p->wait_for(100ms));
  // Skips the six characters of "child "; stoi stops at the line feed, so "child 4711\n" gives
  // 4711.
  const pid_t child = std::stoi(p->stdout_text().substr(6));
  auto status = p->kill();
  EXPECT_EQ(status.signal, SIGTERM);
  // The signal reaches the child at the same time; give it a moment to end.
  for (int i = 0; i < 100 && alive(child); ++i) std::this_thread::sleep_for(20ms);
  // Read only for the failure message, where it shows the state of a child that is still there.
  std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  std::getline(stat, line);
  EXPECT_FALSE(alive(child)) << "the process's own child outlived it: " << line;

  auto quick =
      start("sh", {.args = {"-c", "read line; echo got $line; exit 3"}, .stdin_text = "input\n"});
  ASSERT_TRUE(quick) << quick.error();
  auto ended = quick->wait_for(10s);
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->code, 3);
  EXPECT_EQ(quick->stdout_text(), "got input\n");
  // The process has ended, so the text can no longer come and the wait has to report that.
  EXPECT_FALSE(quick->wait_for_output(Stream::Stdout, "never printed", 5s));
}

}  // namespace
}  // namespace orvik::e2e
