// Sign-in log lines stay whole when threads and processes write them at once.
#include "src/signin/signin_log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/unit/support/temp_dir.h"

namespace orvik::signin {
namespace {

// Sends this process's standard error to a file for the scope.
class StderrToFile {
 public:
  // Standard error is flushed first, so that earlier text doesn't end up in the file. A forked
  // child inherits the redirected descriptor and writes to the same open file.
  explicit StderrToFile(const std::filesystem::path& path) {
    fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrToFile() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SigninLog, LinesOfThreadsAndProcessesNeverInterleave) {
  test::TempDir tmp;
  const auto path = tmp.path() / "stderr";
  constexpr int kWriters = 4, kLines = 300;
  std::string filler;
  for (int i = 0; i < 50; ++i) filler += "abc ";
  // The filler is 50 times 4 characters less the last space, 199 in all, and it ends in a letter,
  // so a line cut short is noticed at its end.
  filler.pop_back();
  auto write_lines = [&](int writer) {
    for (int i = 0; i < kLines; ++i)
      signin_log("writer " + std::to_string(writer) + " line " + std::to_string(i) + " " + filler);
  };
  {
    // The scope ends before the file is read, so gtest's own messages go to the real standard
    // error again.
    StderrToFile redirect(path);
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
      // The children are forked before this process starts its writers, because a child gets only
      // the forking thread and could inherit a lock that another thread held.
      const pid_t pid = ::fork();
      // The child leaves through _exit, so it never runs the rest of the test or its destructors,
      // such as the removal of the folder.
      if (pid == 0) {
        std::vector<std::thread> threads;
        // Writers are numbered 100 to 103 and 200 to 203 in the children and 0 to 3 in the parent.
        for (int w = 0; w < kWriters; ++w) threads.emplace_back(write_lines, 100 * (p + 1) + w);
        for (auto& t : threads) t.join();
        ::_exit(0);
      }
      children.push_back(pid);
    }
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) threads.emplace_back(write_lines, w);
    for (auto& t : threads) t.join();
    // The children must have finished before the lines are counted.
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  }
  const auto lines = lines_of(path);
  // Three processes with 4 writers of 300 lines each: 3600 lines.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(3 * kWriters * kLines));
  for (const auto& line : lines) {
    ASSERT_TRUE(line.starts_with("[orvik-signin] writer ")) << line;
    ASSERT_TRUE(line.ends_with(" " + filler)) << line;
    // The search starts after the first character, so it finds a second prefix where two lines ran
    // together.
    ASSERT_EQ(line.find("[orvik-signin]", 1), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace orvik::signin
