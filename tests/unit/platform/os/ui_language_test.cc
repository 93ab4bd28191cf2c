// Locale names to Windows LANGIDs, and which locale variable decides.
#include "platform/os/ui_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <string>

namespace orvik::os {
namespace {

TEST(UiLanguage, LocaleNamesGiveWindowsLanguageIds) {
  struct Case {
    std::string_view locale;
    std::uint16_t id;
  };
  // A LANGID holds the language in its low 10 bits and the sublanguage above them: en_GB is (2 <<
  // 10) | 0x09 = 0x0809. A region without an entry of its own falls back to the language's usual
  // id, as ar_SD gives 0x0401. The encoding after "." has no effect, but a script after "@" can:
  // sr_RS gives 0x281A, sr_RS@latin 0x241A.
  constexpr auto cases = std::to_array<Case>({
      {"fa_IR.UTF-8", 0x0429},
      {"fa_IR", 0x0429},
      {"fa", 0x0429},
      {"fa_AF.UTF-8", 0x0429},
      {"en_US.UTF-8", 0x0409},
      {"en_GB.UTF-8", 0x0809},
      {"en_AU.utf8", 0x0C09},
      {"ar_EG.UTF-8", 0x0C01},
      {"ar_SA", 0x0401},
      {"ar", 0x0401},
      {"ar_SD.UTF-8", 0x0401},
      {"de_AT.UTF-8@euro", 0x0C07},
      {"pt_BR", 0x0416},
      {"pt_PT", 0x0816},
      {"zh_TW.UTF-8", 0x0404},
      {"sr_RS", 0x281A},
      {"sr_RS@latin", 0x241A},
      {"uz_UZ@cyrillic", 0x0843},
      // Letter case and the "-" of language tags do not matter.
      {"EN_gb.UTF-8", 0x0809},
      {"en-US", 0x0409},
      {"FA-ir", 0x0429},
      // No language, or one without a Windows identifier: English (United States).
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"", 0x0409},
      {"xx_YY.UTF-8", 0x0409},
      {"_IR", 0x0409},
      {".UTF-8", 0x0409},
  });
  for (const auto& [locale, id] : cases) {
    EXPECT_EQ(ui_language_from_locale(locale), id) << "locale \"" << locale << '"';
  }
}

// Sets or unsets the three locale variables for one test and puts the old values back after it.
class LocaleVariables : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 3> kNames{"LC_ALL", "LC_MESSAGES", "LANG"};
  void SetUp() override {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (const char* value = getenv(kNames[i])) saved_[i] = value;
    }
  }
  // GoogleTest calls this even after a failed assertion, so later tests in the process see the
  // variables as they were.
  void TearDown() override {
    for (std::size_t i = 0; i < kNames.size(); ++i)
      set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  // A null value unsets the variable, while "" leaves it set but empty; the cases below need both.
  static void set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Same order as kNames. Holds copies, since a later setenv may invalidate getenv's pointer;
  // nullopt means the variable was unset.
  std::array<std::optional<std::string>, 3> saved_;
};

TEST_F(LocaleVariables, FirstNonEmptyOfLcAllLcMessagesLangDecides) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    std::uint16_t id;
  };
  // Empty counts as unset, so the third case gets down to LANG. "C" is not empty: in the fifth
  // case it decides and gives 0x0409, although LANG names fa_IR.
  constexpr auto cases = std::to_array<Case>({
      {"fa_IR.UTF-8", "ar_EG.UTF-8", "en_GB.UTF-8", 0x0429},
      {nullptr, "ar_EG.UTF-8", "fa_IR.UTF-8", 0x0C01},
      {"", "", "fa_IR.UTF-8", 0x0429},
      {nullptr, nullptr, "en_AU.UTF-8", 0x0C09},
      {"C", nullptr, "fa_IR.UTF-8", 0x0409},
      {nullptr, nullptr, nullptr, 0x0409},
  });
  for (const auto& [lc_all, lc_messages, lang, id] : cases) {
    set("LC_ALL", lc_all);
    set("LC_MESSAGES", lc_messages);
    set("LANG", lang);
    EXPECT_EQ(user_default_ui_language(), id)
        << "LC_ALL=" << (lc_all ? lc_all : "(unset)")
        << " LC_MESSAGES=" << (lc_messages ? lc_messages : "(unset)")
        << " LANG=" << (lang ? lang : "(unset)");
  }
}

}  // namespace
}  // namespace orvik::os
