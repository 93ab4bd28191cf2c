// The speech commands: speech output through the outside program "spd-say", whose presence is
// tested with "which". They run on the main thread and wait there for the short-lived programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/os/process.h"
#include "platform/shell/api/invoke.h"

namespace orvik::main {

inline constexpr std::string_view kSpeechProgram = "spd-say";
inline constexpr std::string_view kNoTtsBackend = "no tts backend";

// "spd-say" when "which" finds it, else nothing. A new lookup on every call.
std::optional<std::string> find_speech_tool();

// Whether the speech program was found by the first call in this process.
shell::CommandResult tts_available();
// Cancels what is being spoken, when the program is there. Always null.
shell::CommandResult tts_stop();
// Speaks the first 400 characters of `text`, after cancelling earlier speech.
shell::CommandResult tts_speak(os::ProcessStarter& processes, std::string_view text,
                               const std::optional<std::string>& lang, std::optional<float> rate);

}  // namespace orvik::main
