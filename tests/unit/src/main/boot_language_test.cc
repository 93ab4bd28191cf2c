// The installer's language through the registry query tool, with a stand-in "reg" on PATH.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "src/main/boot_language.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::main {
namespace {

// Follows the installer's language from the text a registry query prints to a short language word.
// The first tests check the separate steps: reading the last word as a number, turning the number
// into a language, and building the vendor candidates and the key. The fixture tests then run
// read_boot_language as a whole against a shell script found through PATH. Script and tests share
// one directory: answer() writes what the script will print, and calls() reads back what it was
// asked.
TEST(BootLanguage, LastWordMustBeAnUnsigned32BitDecimal) {
  struct Case {
    std::string_view output;
    std::optional<std::uint32_t> number;
  };
  // The whole last word must be a number, with at most one leading plus sign: "1065 abc" fails
  // because its last word is abc. 4294967295 is the largest value 32 bits hold, so 4294967296 must
  // give no number instead of wrapping to 0.
  const std::array cases = {
      Case{"\r\nHKEY_CURRENT_USER\\Software\\orvik\\Orvik-starlingkeep\r\n"
           "    Installer Language    REG_SZ    1065\r\n\r\n",
           1065},
      Case{"1033", 1033},
      Case{"+1025\n", 1025},
      Case{"0001065", 1065},
      Case{"4294967295", 4294967295u},
      Case{"4294967296", std::nullopt},
      Case{"    Installer Language    REG_DWORD    0x429\r\n", std::nullopt},
      Case{"", std::nullopt},
      Case{" \t\r\n ", std::nullopt},
      Case{"+", std::nullopt},
      Case{"++1065", std::nullopt},
      Case{"-1065", std::nullopt},
      Case{"1065 abc", std::nullopt},
      Case{"1,065", std::nullopt},
      Case{"REG_SZ\xC2\xA0"
           "1065",
           1065},  // no-break space separates words
      Case{"REG_SZ\xE3\x80\x80"
           "1033\xE2\x80\xA8",
           1033},  // ideographic space, line separator
      Case{"x 10\xFF"
           "65",
           std::nullopt},  // an invalid byte stays inside its word
      Case{"\xFF 1065", 1065},
      Case{"\xD9\xA1\xD9\xA0", std::nullopt},  // Arabic-Indic digits are not decimal digits here
  };
  for (const auto& [output, number] : cases) EXPECT_EQ(last_word_number(output), number) << output;
}

TEST(BootLanguage, PrimaryLanguageGivesTheWord) {
  struct Case {
    std::uint32_t number;
    std::string_view language;
  };
  // The low ten bits of a Windows language identifier name the primary language, the bits above
  // them the regional variant. 1065 is 0x429, whose low ten bits are 0x29, Persian; 3081 is 0xC09
  // and gives 0x09, English, just as 1033 does. 0x10429 shows that bits above the lower sixteen do
  // not matter.
  constexpr std::array cases = {
      Case{1065, "fa"}, Case{1033, "en"}, Case{1025, "ar"},    Case{3081, "en"}, Case{0x0C01, "ar"},
      Case{1036, ""},   Case{0, ""},      Case{0x10429, "fa"}, Case{0x3FF, ""},
  };
  for (const auto& [number, language] : cases)
    EXPECT_EQ(boot_language_for(number), language) << number;
}

TEST(BootLanguage, CandidatesAndKeys) {
  using Candidates = std::vector<std::string>;
  // Without a publisher the one candidate is the second dot-separated part of the identifier; a
  // publisher goes ahead of it. An empty part is kept as a candidate, while an identifier with no
  // dot adds none.
  EXPECT_EQ(boot_language_candidates(std::nullopt, "io.orvik.desktop.starlingkeep"),
            Candidates{"orvik"});
  EXPECT_EQ(boot_language_candidates("Pub", "io.orvik.desktop"), (Candidates{"Pub", "orvik"}));
  EXPECT_EQ(boot_language_candidates(std::nullopt, "io.orvik"), Candidates{"orvik"});
  EXPECT_EQ(boot_language_candidates(std::nullopt, "io..x"), Candidates{""});
  EXPECT_EQ(boot_language_candidates(std::nullopt, "nodots"), Candidates{});
  EXPECT_EQ(boot_language_candidates("Pub", "nodots"), Candidates{"Pub"});
  EXPECT_EQ(installer_language_key("orvik", "Orvik-starlingkeep"),
            "HKCU\\Software\\orvik\\Orvik-starlingkeep");
  EXPECT_EQ(installer_language_key("orvik", ""), "HKCU\\Software\\orvik\\");
}

// A stand-in "reg" that logs its arguments and prints the file named after the key's vendor
// part; with no such file it complains on standard error only, as for a missing key.
class RegStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script logs one line per run with a bar after each argument, so the space inside
    // "Installer Language" cannot pass for a break between arguments. It cuts the key at
    // backslashes and takes the third field: HKCU\Software\Pub\Orvik-starlingkeep selects out-Pub.
    dir_.write_program(
        "reg",
        "log=\"$(dirname \"$0\")/calls\"\n"
        "printf '%s|' \"$@\" >>\"$log\"; echo >>\"$log\"\n"
        "vendor=$(printf '%s' \"$2\" | cut -d'\\' -f3)\n"
        "out=\"$(dirname \"$0\")/out-$vendor\"\n"
        "if [ -f \"$out\" ]; then cat \"$out\"; exit 0; fi\n"
        "echo 'ERROR: The system was unable to find the specified registry key or value.' >&2\n"
        "exit 1\n");
    // The old PATH stays behind the directory because the script itself needs dirname, cut and
    // cat.
    const char* path = ::getenv("PATH");
    saved_path_ = path ? path : "";
    ::setenv("PATH", (dir_.path().string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", saved_path_.c_str(), 1); }

  // The temporary stream closes at the end of the statement, so the text is on file before reg
  // runs; an earlier answer for the vendor is replaced.
  void answer(std::string_view vendor, std::string_view output) const {
    std::ofstream(dir_.path() / ("out-" + std::string(vendor)), std::ios::binary) << output;
  }
  std::vector<std::string> calls() const {
    std::ifstream in(dir_.path() / "calls");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::TempDir dir_;
  std::string saved_path_;
};

constexpr std::string_view kIdentifier = "io.orvik.desktop.starlingkeep";
const std::optional<std::string> kProduct = "Orvik-starlingkeep";

// The key line names orvik even when the answer is for Pub; this does not matter, since the number
// is taken from the last word.
std::string reg_output(std::string_view value) {
  return "\r\nHKEY_CURRENT_USER\\Software\\orvik\\Orvik-starlingkeep\r\n    Installer Language    "
         "REG_SZ    " +
         std::string(value) + "\r\n\r\n";
}

TEST_F(RegStandIn, QueriesTheInstallerKeyWithExactArguments) {
  answer("orvik", reg_output("1065"));
  EXPECT_EQ(read_boot_language(std::nullopt, kIdentifier, kProduct), "fa");
  EXPECT_EQ(calls(), std::vector<std::string>{
                         "query|HKCU\\Software\\orvik\\Orvik-starlingkeep|/v|Installer Language|"});
}

TEST_F(RegStandIn, OutputsOfTheInstaller) {
  struct Case {
    std::string_view output;
    std::string_view language;
  };
  constexpr std::array cases = {
      Case{"1065", "fa"}, Case{"1033", "en"}, Case{"1025", "ar"},
      Case{"3081", "en"}, Case{"1036", ""},
  };
  for (const auto& [output, language] : cases) {
    answer("orvik", reg_output(output));
    EXPECT_EQ(read_boot_language(std::nullopt, kIdentifier, kProduct), language) << output;
  }
}

TEST_F(RegStandIn, PublisherFirstAndTheFirstNumberDecides) {
  struct Case {
    std::map<std::string, std::string> outputs;  // vendor -> what reg prints
    std::string_view language;
    std::size_t runs;
  };
  const std::array cases = {
      // A number whose language is none of the three still ends the search.
      Case{{{"Pub", reg_output("1036")}, {"orvik", reg_output("1065")}}, "", 1},
      Case{{{"Pub", reg_output("1025")}, {"orvik", reg_output("1065")}}, "ar", 1},
      // Missing key (standard error only), then the identifier's part.
      Case{{{"orvik", reg_output("1033")}}, "en", 2},
      // A value stored as a number prints in hexadecimal: no answer.
      Case{{{"Pub", "    Installer Language    REG_DWORD    0x429\r\n"},
            {"orvik", reg_output("1065")}},
           "fa",
           2},
      Case{{{"Pub", ""}, {"orvik", ""}}, "", 2},
      Case{{}, "", 2},
  };
  for (const auto& [outputs, language, runs] : cases) {
    // Both the log and the answers of the previous case must go, or runs would count its calls and
    // a missing key would find an old answer.
    std::filesystem::remove(dir_.path() / "calls");
    for (const auto& vendor : {"Pub", "orvik"})
      std::filesystem::remove(dir_.path() / ("out-" + std::string(vendor)));
    for (const auto& [vendor, output] : outputs) answer(vendor, output);
    EXPECT_EQ(read_boot_language("Pub", kIdentifier, kProduct), language);
    const auto made = calls();
    ASSERT_EQ(made.size(), runs);
    EXPECT_EQ(made[0], "query|HKCU\\Software\\Pub\\Orvik-starlingkeep|/v|Installer Language|");
  }
}

TEST_F(RegStandIn, NoProgramGivesNoLanguage) {
  // PATH becomes this directory alone, so no other reg can be found once the script is gone.
  std::filesystem::remove(dir_.path() / "reg");
  ::setenv("PATH", dir_.path().c_str(), 1);
  EXPECT_EQ(read_boot_language("Pub", kIdentifier, kProduct), "");
}

TEST_F(RegStandIn, AbsentProductNameLeavesTheKeyEndingInABackslash) {
  // The key now ends after the vendor, yet its third field is still orvik, so the script finds
  // this answer.
  answer("orvik", "1033");
  EXPECT_EQ(read_boot_language(std::nullopt, kIdentifier, std::nullopt), "en");
  EXPECT_EQ(calls(),
            std::vector<std::string>{"query|HKCU\\Software\\orvik\\|/v|Installer Language|"});
}

}  // namespace
}  // namespace orvik::main
