// Starting processes: argv passed unchanged, captured streams, exit statuses, the operating
// system's failure texts, and children of spawn() reaped without anyone waiting for them.
#include "platform/os/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace orvik::os {
namespace {

ProcessSpec shell(std::string script, std::vector<std::string> args = {}) {
  ProcessSpec spec{.program = "sh", .args = {"-c", std::move(script), "sh"}};
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  spec.out = spec.err = Stdio::piped;
  return spec;
}

TEST(Process, ArgumentsReachTheChildUnchanged) {
  // Spaces, a leading "-", an empty text, shell syntax and non-ASCII text: each is one argument,
  // and nothing is interpreted on the way.
  const std::vector<std::string> args{"a b",   "-n",     "--", "", "; echo injected",
                                      "$(id)", "ü\t'\"", "-C"};
  auto result = run(shell(R"(for a; do printf '[%s]' "$a"; done)", args));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "[a b][-n][--][][; echo injected][$(id)][ü\t'\"][-C]");
  EXPECT_EQ(result->exit_status, 0);
}

TEST(Process, CapturesBothStreamsAndTheExitStatus) {
  auto result = run(shell("printf out; printf err >&2; exit 3"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "out");
  EXPECT_EQ(result->err, "err");
  EXPECT_EQ(result->exit_status, 3);
}

TEST(Process, LargeOutputOnBothStreamsDoesNotStall) {
  // Far more than a pipe holds, on both streams: reading one while the child blocks on the other
  // would hang.
  auto result = run(shell("head -c 3000000 /dev/zero >&2; head -c 2000000 /dev/zero"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out.size(), 2000000u);
  EXPECT_EQ(result->err.size(), 3000000u);
}

TEST(Process, StreamModes) {
  // Standard input null or piped reads as empty; output not piped is not captured.
  for (Stdio in : {Stdio::null, Stdio::piped}) {
    auto spec = shell("cat; echo done");
    spec.in = in;
    auto result = run(spec);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->out, "done\n");
  }
  auto spec = shell("echo gone; echo gone too >&2");
  spec.out = spec.err = Stdio::null;
  auto result = run(spec);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "");
  EXPECT_EQ(result->err, "");
}

TEST(Process, WindowsCreationFlagsAreAcceptedWithoutEffect) {
  auto spec = shell("echo ran");
  spec.windows_creation_flags = kCreateNoWindow;
  auto result = run(spec);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "ran\n");
}

TEST(Process, ASignalEndingTheChildGivesStatusMinusOne) {
  auto result = run(shell("kill -9 $$"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->exit_status, -1);
}

TEST(Process, StartFailuresCarryTheSystemsText) {
  const auto dir = std::filesystem::path(ORVIK_BINARY_DIR);
  const auto plain = dir / "process-test-plain", garbage = dir / "process-test-garbage";
  std::ofstream(plain) << "not a program\n";
  std::ofstream(garbage) << "not a program either\n";
  std::filesystem::permissions(plain, std::filesystem::perms(0644));
  std::filesystem::permissions(garbage, std::filesystem::perms(0755));
  struct Case {
    ProcessSpec spec;
    std::string_view text;
  };
  const Case cases[] = {
      {{.program = "orvik-no-such-program"}, "No such file or directory"},
      {{.program = "/nonexistent/dir/prog"}, "No such file or directory"},
      {{.program = plain.string()}, "Permission denied"},
      {{.program = garbage.string()}, "Exec format error"},  // never handed to a shell instead
      {{.program = "/"}, "Permission denied"},
      {{.program = "sh", .args = {"-c", std::string("echo a\0b", 8)}}, "Invalid argument"},
  };
  for (const auto& [spec, text] : cases) {
    auto ran = run(spec);
    ASSERT_FALSE(ran) << spec.program;
    EXPECT_EQ(ran.error(), text) << spec.program;
    ProcessStarter starter;
    auto spawned = starter.spawn(spec);
    ASSERT_FALSE(spawned) << spec.program;
    EXPECT_EQ(spawned.error(), text) << spec.program;
  }
}

TEST(Process, ChildSeesNoDescriptorOfOursBeyondTheStandardOnes) {
  // A descriptor opened without close-on-exec, as some libraries do.
  int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_GE(::dup2(fd, 57), 0);
  auto result = run(shell("if [ -e /proc/self/fd/57 ]; then echo open; else echo closed; fi"));
  ::close(57);
  ::close(fd);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "closed\n");
}

// Children of this process that have ended but were not reaped.
int zombie_children() {
  int zombies = 0;
  const std::string self = std::to_string(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold spaces, so read after the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == self && state == "Z") ++zombies;
  }
  return zombies;
}

TEST(Process, SpawnedChildrenAreReapedWithoutAWait) {
  ProcessStarter starter;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(starter.spawn({.program = "true"}));
  }
  ASSERT_TRUE(starter.spawn(shell("exit 7")));
  // The reaping happens in the background: give it until a generous deadline.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (zombie_children() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(zombie_children(), 0);
}

TEST(Process, DroppingTheStarterDoesNotWaitForItsChildren) {
  // The installer started before the shell ends goes on running after it.
  const auto before = std::chrono::steady_clock::now();
  {
    ProcessStarter starter;
    ASSERT_TRUE(starter.spawn(
        {.program = "sleep", .args = {"30"}, .out = Stdio::null, .err = Stdio::null}));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
}

TEST(Process, SpawnReturnsWhileTheChildRuns) {
  // The child waits for a file that the test makes only after spawn() has returned: a spawn()
  // that waited would never return.
  const auto dir = std::filesystem::path(ORVIK_BINARY_DIR);
  const auto go = dir / "spawn-go", done = dir / "spawn-done";
  std::filesystem::remove(go);
  std::filesystem::remove(done);
  ProcessStarter starter;
  ASSERT_TRUE(starter.spawn(shell(R"(while [ ! -e "$1" ]; do sleep 0.01; done; : > "$2")",
                                  {go.string(), done.string()})));
  std::ofstream(go).put('x');
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(done));
  std::filesystem::remove(go);
  std::filesystem::remove(done);
}

}  // namespace
}  // namespace orvik::os
