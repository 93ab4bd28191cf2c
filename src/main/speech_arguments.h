// What the speech commands hand to the speech program: the cut text, the rate value and the
// language code, and the argument list built from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::main {

// At most this many characters (Unicode scalar values) of a page's text are spoken.
inline constexpr std::size_t kMaxSpokenChars = 400;

// The first kMaxSpokenChars characters of `text`, unchanged (an ill-formed UTF-8 byte counts as
// one).
std::string_view spoken_text(std::string_view text);

// True when `text` is empty or holds only characters with the Unicode White_Space property.
bool is_blank(std::string_view text);

// The speech program's rate value: rate clamped to [0.1, 2.0], (x - 1) * 100 in 32-bit float,
// rounded half away from zero. Absent means 1.0.
std::int32_t speech_rate_value(std::optional<float> rate);

// The part of `lang` before its first '-' or '_' (all of it when there is neither).
std::string_view speech_language_code(std::string_view lang);

// "-r", R, ["-l", L,] "--", text. The marker keeps a text that begins with '-' from being
// read as an option.
std::vector<std::string> speak_arguments(std::optional<float> rate,
                                         const std::optional<std::string>& lang,
                                         std::string_view text);

}  // namespace orvik::main
