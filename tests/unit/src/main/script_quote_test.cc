// The quoted form of page-script texts.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "src/main/script_quote.h"

namespace orvik::main {
namespace {

TEST(ScriptQuote, EscapesExactlyTheNamedCharacters) {
  struct Case {
    std::string_view text, quoted;
  };
  constexpr std::array cases = {
      Case{"", R"("")"},
      Case{"fa", R"("fa")"},
      Case{"https://h/app/p?a=1&b=2#f", R"("https://h/app/p?a=1&b=2#f")"},
      Case{"a\\b", R"("a\\b")"},
      Case{"say \"hi\"", R"("say \"hi\"")"},
      Case{"'single'", R"("'single'")"},
      Case{"\t\r\n", R"("\t\r\n")"},
      Case{std::string_view("a\0b", 3), R"("a\0b")"},
      // Before a digit, NUL takes the code-point form: "\01" would be another character.
      Case{std::string_view("\0"
                            "1",
                            2),
           R"("\u{0}1")"},
      Case{"\x01\x1b\x1f\x7f", R"("\u{1}\u{1b}\u{1f}\u{7f}")"},
      Case{"\xC2\x85\xC2\xA0", R"("\u{85}\u{a0}")"},              // NEL, no-break space
      Case{" ", R"(" ")"},                                        // the space stands
      Case{"e\xCC\x81", R"("e\u{301}")"},                         // combining acute accent
      Case{"\xD9\x8E", R"("\u{64e}")"},                           // Arabic fatha (combining)
      Case{"\xE2\x80\x8D", R"("\u{200d}")"},                      // zero-width joiner
      Case{"\xE2\x80\x8C", R"("\u{200c}")"},                      // zero-width non-joiner
      Case{"\xE2\x80\xA8\xE2\x80\xA9", R"("\u{2028}\u{2029}")"},  // line, paragraph separators
      Case{"\xEF\xBB\xBF", R"("\u{feff}")"},                      // byte order mark
      Case{"\xEE\x80\x80", R"("\u{e000}")"},                      // private use
      Case{"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},           // emoji stands
      Case{"\xF3\xA0\x80\x81", R"("\u{e0001}")"},                 // language tag
      Case{"\xCD\xB8", R"("\u{378}")"},                           // unassigned
      Case{"\xD9\x86\xDA\xAF\xD9\x87\xD8\xA8\xD8\xA7\xD9\x86",
           "\"\xD9\x86\xDA\xAF\xD9\x87\xD8\xA8\xD8\xA7\xD9\x86\""},
      Case{"caf\xC3\xA9 \xE4\xB8\xAD", "\"caf\xC3\xA9 \xE4\xB8\xAD\""},
      Case{"\xFF", "\"\xEF\xBF\xBD\""},  // an ill-formed byte
      Case{"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_for_script(text), quoted) << text;
}

}  // namespace
}  // namespace orvik::main
