// Starting a program (the program under test or a helper) inside a Sandbox: its environment,
// extra variables and arguments, standard output and error captured to files in the sandbox's
// logs folder, waits with a time-out, and a kill that takes the whole process group (the web
// view's helper processes with it). A Process that goes out of scope is killed.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "tests/support/sandbox.h"

namespace orvik::e2e {

struct ProcessOptions {
  std::vector<std::string> args = {};  // after argv[0]
  // Added to (or, with nullopt, removed from) the sandbox's environment for this process.
  std::map<std::string, std::optional<std::string>> env = {};
  // Fed through a pipe on standard input (keep it under 64 KiB); /dev/null when absent.
  std::optional<std::string> stdin_text = {};
  std::filesystem::path cwd = {};  // the sandbox's home when empty
  // When the process ends, whatever is left of its process group is killed with it. A starter
  // of a daemon that stays in its group (gnome-keyring-daemon) turns this off.
  bool end_group_on_exit = true;
};

struct ExitStatus {
  int code = -1;   // the exit code, when the process exited
  int signal = 0;  // the signal that ended it, else 0
  bool exited() const { return signal == 0; }
  bool success() const { return signal == 0 && code == 0; }
};
std::string to_string(const ExitStatus& status);

enum class Stream { Stdout, Stderr };

class Process {
 public:
  // `program` is a path, or a name looked up on the sandbox's PATH.
  static std::expected<Process, std::string> start(const Sandbox& sandbox,
                                                   const std::string& program,
                                                   ProcessOptions options = {});
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  pid_t pid() const { return pid_; }
  bool running();
  // The exit status once the process ended within `timeout`, else nothing.
  std::optional<ExitStatus> wait_for(std::chrono::milliseconds timeout);
  // SIGTERM to the process group, SIGKILL after `grace`; returns how the process ended.
  ExitStatus kill(std::chrono::milliseconds grace = std::chrono::seconds(2));

  // Waits until the stream holds `text` (true), or the time-out passes or the process ends
  // without it (false). No polling: woken by writes to the log file and by the exit.
  bool wait_for_output(Stream stream, std::string_view text, std::chrono::milliseconds timeout);

  std::string stdout_text() const;
  std::string stderr_text() const;
  const std::filesystem::path& stdout_path() const { return stdout_path_; }
  const std::filesystem::path& stderr_path() const { return stderr_path_; }

 private:
  Process() = default;
  void reap(int wait_status);
  void release();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool end_group_on_exit_ = true;
  std::optional<ExitStatus> status_;
  std::filesystem::path stdout_path_;
  std::filesystem::path stderr_path_;
};

// Runs a program to its end (killing it after `timeout`) and returns its status and output.
struct RunResult {
  ExitStatus status;
  std::string out;
  std::string err;
};
std::expected<RunResult, std::string> run(
    const Sandbox& sandbox, const std::string& program, ProcessOptions options = {},
    std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace orvik::e2e
