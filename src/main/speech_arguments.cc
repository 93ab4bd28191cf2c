// Text cut, white-space test, rate and language of the speech program's arguments.
#include "src/main/speech_arguments.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf8.h"

namespace orvik::main {

std::string_view spoken_text(std::string_view text) {
  std::size_t i = 0;
  // The index moves by whole characters, so the cut cannot split a UTF-8 sequence: 400 two-byte
  // letters give 800 bytes. The result is a view into the caller's text.
  for (std::size_t count = 0; count < kMaxSpokenChars && i < text.size(); ++count)
    text::next_utf8_char(text, i);
  return text.substr(0, i);
}

bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!text::is_white_space(text::next_utf8_char(text, i))) return false;
  return true;
}

std::int32_t speech_rate_value(std::optional<float> rate) {
  float x = rate.value_or(1.0f);
  x = std::clamp(x, 0.1f, 2.0f);  // a JSON number is never NaN; infinities clamp like any other
  // Normal speed 1.0 gives 0, 1.5 gives 50, and the clamp's ends give -90 and 100.
  const float y = (x - 1.0f) * 100.0f;
  return static_cast<std::int32_t>(std::round(y));
}

std::string_view speech_language_code(std::string_view lang) {
  // With no separator the search gives npos, which min turns into the full length. "fa-IR" gives
  // "fa"; "-x" gives an empty code.
  return lang.substr(0, std::min(lang.find_first_of("-_"), lang.size()));
}

std::vector<std::string> speak_arguments(std::optional<float> rate,
                                         const std::optional<std::string>& lang,
                                         std::string_view text) {
  std::vector<std::string> args{"-r", std::to_string(speech_rate_value(rate))};
  if (lang) {
    args.emplace_back("-l");
    args.emplace_back(speech_language_code(*lang));
  }
  args.emplace_back("--");
  args.emplace_back(text);
  return args;
}

}  // namespace orvik::main
