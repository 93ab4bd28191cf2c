// Starting outside programs: the speech program, the registry tool, the installer, another copy of
// this program. Arguments travel as an argv (never through a shell), so no argument can change
// which program runs or how it parses its options.
#pragma once

#include <cstdint>
#include <expected>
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

// Starts the program and returns at once. The child is reaped when it ends, whether or not a
// GLib main loop runs, so it never lingers as a zombie.
std::expected<void, std::string> spawn(const ProcessSpec& spec);

}  // namespace orvik::os
