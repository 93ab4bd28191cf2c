// The speech program's arguments: the 400-character cut, the white-space test, the rate value
// in 32-bit float arithmetic and the language code.
#include "src/main/speech_arguments.h"

#include <array>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace orvik::main {
namespace {

// An empty rate stands for a request that names none, and is kept apart from 0.0, which is a real
// value.
struct RateCase {
  std::optional<float> rate;
  std::int32_t value;
};

// The value is (rate - 1) * 100, rounded and held between -90 and 100. 0.875 gives -12.5 and so
// -13, and 1.125 gives 12.5 and so 13: halves go away from zero. 0.05 would be -95 and stops at
// -90; 7.0 would be 600 and stops at 100, as infinity does.
constexpr std::array kRates = {
    RateCase{std::nullopt, 0},
    RateCase{1.0f, 0},
    RateCase{0.5f, -50},
    RateCase{0.875f, -13},
    RateCase{0.1f, -90},
    RateCase{0.05f, -90},
    RateCase{0.0f, -90},
    RateCase{-3.0f, -90},
    RateCase{1.125f, 13},
    RateCase{1.25f, 25},
    RateCase{1.5f, 50},
    RateCase{1.99f, 99},
    RateCase{2.0f, 100},
    RateCase{7.0f, 100},
    RateCase{std::numeric_limits<float>::infinity(), 100},
    RateCase{-std::numeric_limits<float>::infinity(), -90},
};

TEST(SpeechArguments, RateValueByTheTable) {
  for (const auto& [rate, value] : kRates) {
    SCOPED_TRACE(rate ? std::to_string(*rate) : "absent");
    EXPECT_EQ(speech_rate_value(rate), value);
  }
}

struct LangCase {
  std::string_view lang, code;
};

// Either separator ends the code, whichever comes first, so "zh_Hant-TW" stops at the underscore.
// A leading separator leaves an empty code.
constexpr std::array kLangs = {
    LangCase{"fa-IR", "fa"},      LangCase{"en_US", "en"},
    LangCase{"ar", "ar"},         LangCase{"", ""},
    LangCase{"-IR", ""},          LangCase{"_x", ""},
    LangCase{"zh_Hant-TW", "zh"}, LangCase{"de-CH_x", "de"},
};

TEST(SpeechArguments, LanguageCodeIsThePartBeforeTheFirstSeparator) {
  for (const auto& [lang, code] : kLangs) EXPECT_EQ(speech_language_code(lang), code) << lang;
}

TEST(SpeechArguments, ArgumentListEndsOptionsBeforeTheText) {
  using V = std::vector<std::string>;
  // The "--" keeps a text such as "-C" from being read as an option. A missing rate is still sent
  // as 0, while a missing language leaves out -l altogether.
  EXPECT_EQ(speak_arguments(std::nullopt, std::nullopt, "-C"), (V{"-r", "0", "--", "-C"}));
  EXPECT_EQ(speak_arguments(0.5f, std::string("fa-IR"), "salam"),
            (V{"-r", "-50", "-l", "fa", "--", "salam"}));
  // An empty language is not a missing one: -l is sent with an empty value.
  EXPECT_EQ(speak_arguments(2.0f, std::string(""), " x "), (V{"-r", "100", "-l", "", "--", " x "}));
}

TEST(SpeechArguments, CutsAt400CharactersNotBytes) {
  const std::string ascii(401, 'a');
  EXPECT_EQ(spoken_text(ascii), std::string(400, 'a'));
  std::string emoji;
  for (int i = 0; i < 400; ++i) emoji += "\xF0\x9F\x98\x80";  // U+1F600, four bytes
  // 400 characters of four bytes are 1600 bytes and still pass uncut; only the 401st character
  // falls away.
  EXPECT_EQ(spoken_text(emoji), emoji);
  EXPECT_EQ(spoken_text(emoji + "b"), emoji);
  std::string persian;
  // 399 two-byte letters leave room for one more character, so "x" is kept and "y" is cut.
  for (int i = 0; i < 399; ++i) persian += "\xD8\xB3";  // U+0633
  EXPECT_EQ(spoken_text(persian + "xy"), persian + "x");
  EXPECT_EQ(spoken_text("  short  "), "  short  ");  // kept with its own white space
}

TEST(SpeechArguments, BlankMeansOnlyUnicodeWhiteSpace) {
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\r\n\v\f"));
  EXPECT_TRUE(is_blank("\xC2\xA0\xE3\x80\x80\xE2\x80\xA8\xC2\x85"));  // NBSP, ideographic, LS, NEL
  EXPECT_FALSE(is_blank("  a "));
  EXPECT_FALSE(is_blank("\xE2\x80\x8B"));  // ZERO WIDTH SPACE is not White_Space
  // The blank test here sees the text after the cut: the first 400 characters are all spaces, so
  // the words behind them no longer count.
  EXPECT_TRUE(is_blank(spoken_text(std::string(400, ' ') + "words")));
}

}  // namespace
}  // namespace orvik::main
