// tts_available, tts_stop and tts_speak over the speech program.
#include "src/main/speech_commands.h"

#include "platform/os/process.h"
#include "src/main/speech_arguments.h"

namespace orvik::main {
namespace {

// Cancel all speech; whether the program started and how it ended does not matter.
void cancel_speech() {
  (void)os::run(os::ProcessSpec{.program = std::string(kSpeechProgram),
                                .args = {"-C"},
                                .in = os::Stdio::inherit,
                                .out = os::Stdio::inherit,
                                .err = os::Stdio::inherit});
}

}  // namespace

// A "which" that cannot be started counts the same as one that finds nothing. Its output is
// dropped because the exit status alone decides.
std::optional<std::string> find_speech_tool() {
  const auto which = os::run(os::ProcessSpec{.program = "which",
                                             .args = {std::string(kSpeechProgram)},
                                             .in = os::Stdio::inherit,
                                             .out = os::Stdio::null,
                                             .err = os::Stdio::null});
  if (which && which->exit_status == 0) return std::string(kSpeechProgram);
  return std::nullopt;
}

// The answer can differ from what tts_speak does later, since that command looks the program up
// afresh.
shell::CommandResult tts_available() {
  // Computed once for the process's life, even if the program comes or goes later.
  static const bool present = find_speech_tool().has_value();
  return shell::Json(present);
}

shell::CommandResult tts_stop() {
  if (find_speech_tool()) cancel_speech();
  return shell::Json(nullptr);
}

// The order of steps matters. A missing program is reported even for blank text, and blank text
// returns before the cancel, so it leaves earlier speech running.
shell::CommandResult tts_speak(os::ProcessStarter& processes, std::string_view text,
                               const std::optional<std::string>& lang, std::optional<float> rate) {
  const auto program = find_speech_tool();
  if (!program) return std::unexpected(std::string(kNoTtsBackend));
  const std::string_view spoken = spoken_text(text);
  // Tests the cut text, not the whole: 400 spaces followed by words count as blank.
  if (is_blank(spoken)) return shell::Json(nullptr);
  // This waits for the cancelling program to end before the new speech is spawned; the other way
  // round, the cancel could silence the new text.
  cancel_speech();
  const auto started = processes.spawn(os::ProcessSpec{.program = *program,
                                                       .args = speak_arguments(rate, lang, spoken),
                                                       .in = os::Stdio::inherit,
                                                       .out = os::Stdio::null,
                                                       .err = os::Stdio::null});
  // Only a failure to start is reported to the page; how the speech itself ends is not looked at
  // here.
  if (!started) return std::unexpected(started.error());
  return shell::Json(nullptr);
}

}  // namespace orvik::main
