// Starting outside programs: the speech program, the registry tool, the installer, another copy of
// this program. Arguments travel as an argv (never through a shell), so no argument can change
// which program runs or how it parses its options.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace orvik::os {

// What a child's standard stream is connected to. `piped` captures out/err for run(); stdin piped
// is an empty pipe (the child reads end-of-file). spawn() treats `piped` as `null`, because nobody
// would read the pipe of a child that is not waited for.
enum class Stdio { null, inherit, piped };

struct ProcessSpec {
  std::string program{};  // a name looked up on PATH, or a path (anything holding a '/')
  std::vector<std::string> args{};
  Stdio in = Stdio::null, out = Stdio::inherit, err = Stdio::inherit;
  // Windows process creation flags (CREATE_NO_WINDOW and the like): accepted so that callers can
  // state them, without effect here.
  std::uint32_t windows_creation_flags = 0;
};

// CREATE_NO_WINDOW: a console program started with it opens no console window.
inline constexpr std::uint32_t kCreateNoWindow = 0x08000000;

// exit_status is the child's exit code, or -1 when a signal ended it. out/err hold what the child
// wrote when the stream was `piped`, else they stay empty.
struct ProcessOutput {
  int exit_status = -1;
  std::string out, err;
};

// Starts the program and waits for it to end. The error is the operating system's text, e.g.
// "No such file or directory" for a program that cannot be found.
std::expected<ProcessOutput, std::string> run(const ProcessSpec& spec);

// Starts programs that nobody waits for. Each child is reaped when it ends, whether or not a GLib
// main loop runs, by one thread of the starter's own (started with the first child), so none
// lingers as a zombie while the starter lives. Dropping the starter stops and joins that thread;
// children still running then are left to the system, which takes them over when this process
// ends.
class ProcessStarter {
 public:
  ProcessStarter();
  ~ProcessStarter();
  ProcessStarter(const ProcessStarter&) = delete;
  ProcessStarter& operator=(const ProcessStarter&) = delete;

  // Starts the program and returns at once.
  std::expected<void, std::string> spawn(const ProcessSpec& spec);

  // Stops and joins the reaper thread, as dropping the starter does. Idempotent; a program
  // started afterwards is only reaped at a later start.
  void stop();

 private:
  struct Reaper;
  std::unique_ptr<Reaper> reaper_;
};

}  // namespace orvik::os
