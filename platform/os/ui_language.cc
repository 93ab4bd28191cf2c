// POSIX locale names ("language[_TERRITORY][.codeset][@modifier]") to Windows LANGIDs
// (MAKELANGID: sublanguage << 10 | primary language). The table holds the languages glibc ships
// locales for and Windows has identifiers for; a row without a territory is the language's main
// variant, used for a territory the table does not list.
#include "platform/os/ui_language.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/os/environment.h"

namespace orvik::os {
namespace {

// Given both when no table row matches a locale and when none of the three locale variables has a
// value. It equals the table's "en" main row: sublanguage 1 << 10 gives 0x0400, plus primary
// language 0x09.
constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

// One row of the lookup table. find() compares the three texts exactly, so a row must be spelled
// the way split_locale() normalises its input: language and modifier in lower case, territory in
// upper case. A row written otherwise would never match.
struct LanguageId {
  // An empty territory or modifier is no wildcard: it matches only an empty text. Broader matches
  // come from ui_language_from_locale() asking again with a part left out.
  std::string_view language, territory, modifier;
  // For de_AT, 3 << 10 is 0x0C00, and with German's 0x07 that makes 0x0C07. The low ten bits alone
  // do not always name the language: hr (0x041A), bs (0x141A) and sr (0x281A) share 0x1A and
  // differ only in the sublanguage.
  std::uint16_t id;
};

// clang-format off
constexpr std::array kLanguageIds = std::to_array<LanguageId>({
  {"af", "", "", 0x0436}, {"am", "", "", 0x045E},
  {"ar", "", "", 0x0401}, {"ar", "SA", "", 0x0401}, {"ar", "IQ", "", 0x0801},
  {"ar", "EG", "", 0x0C01}, {"ar", "LY", "", 0x1001}, {"ar", "DZ", "", 0x1401},
  {"ar", "MA", "", 0x1801}, {"ar", "TN", "", 0x1C01}, {"ar", "OM", "", 0x2001},
  {"ar", "YE", "", 0x2401}, {"ar", "SY", "", 0x2801}, {"ar", "JO", "", 0x2C01},
  {"ar", "LB", "", 0x3001}, {"ar", "KW", "", 0x3401}, {"ar", "AE", "", 0x3801},
  {"ar", "BH", "", 0x3C01}, {"ar", "QA", "", 0x4001},
  {"as", "", "", 0x044D}, {"az", "", "", 0x042C}, {"az", "", "cyrillic", 0x082C},
  {"be", "", "", 0x0423}, {"bg", "", "", 0x0402},
  {"bn", "", "", 0x0445}, {"bn", "BD", "", 0x0845}, {"bo", "", "", 0x0451},
  {"br", "", "", 0x047E}, {"bs", "", "", 0x141A}, {"ca", "", "", 0x0403},
  {"ckb", "", "", 0x0492}, {"co", "", "", 0x0483}, {"cs", "", "", 0x0405},
  {"cy", "", "", 0x0452}, {"da", "", "", 0x0406},
  {"de", "", "", 0x0407}, {"de", "CH", "", 0x0807}, {"de", "AT", "", 0x0C07},
  {"de", "LU", "", 0x1007}, {"de", "LI", "", 0x1407},
  {"dv", "", "", 0x0465}, {"el", "", "", 0x0408},
  {"en", "", "", 0x0409}, {"en", "US", "", 0x0409}, {"en", "GB", "", 0x0809},
  {"en", "AU", "", 0x0C09}, {"en", "CA", "", 0x1009}, {"en", "NZ", "", 0x1409},
  {"en", "IE", "", 0x1809}, {"en", "ZA", "", 0x1C09}, {"en", "JM", "", 0x2009},
  {"en", "BZ", "", 0x2809}, {"en", "TT", "", 0x2C09}, {"en", "ZW", "", 0x3009},
  {"en", "PH", "", 0x3409}, {"en", "IN", "", 0x4009}, {"en", "MY", "", 0x4409},
  {"en", "SG", "", 0x4809},
  {"es", "", "", 0x0C0A}, {"es", "ES", "", 0x0C0A}, {"es", "MX", "", 0x080A},
  {"es", "GT", "", 0x100A}, {"es", "CR", "", 0x140A}, {"es", "PA", "", 0x180A},
  {"es", "DO", "", 0x1C0A}, {"es", "VE", "", 0x200A}, {"es", "CO", "", 0x240A},
  {"es", "PE", "", 0x280A}, {"es", "AR", "", 0x2C0A}, {"es", "EC", "", 0x300A},
  {"es", "CL", "", 0x340A}, {"es", "UY", "", 0x380A}, {"es", "PY", "", 0x3C0A},
  {"es", "BO", "", 0x400A}, {"es", "SV", "", 0x440A}, {"es", "HN", "", 0x480A},
  {"es", "NI", "", 0x4C0A}, {"es", "PR", "", 0x500A}, {"es", "US", "", 0x540A},
  {"et", "", "", 0x0425}, {"eu", "", "", 0x042D},
  {"fa", "", "", 0x0429}, {"fi", "", "", 0x040B}, {"fil", "", "", 0x0464},
  {"fo", "", "", 0x0438},
  {"fr", "", "", 0x040C}, {"fr", "BE", "", 0x080C}, {"fr", "CA", "", 0x0C0C},
  {"fr", "CH", "", 0x100C}, {"fr", "LU", "", 0x140C}, {"fr", "MC", "", 0x180C},
  {"fy", "", "", 0x0462}, {"ga", "", "", 0x083C}, {"gd", "", "", 0x0491},
  {"gl", "", "", 0x0456}, {"gu", "", "", 0x0447}, {"ha", "", "", 0x0468},
  {"he", "", "", 0x040D}, {"hi", "", "", 0x0439},
  {"hr", "", "", 0x041A}, {"hr", "BA", "", 0x101A}, {"hu", "", "", 0x040E},
  {"hy", "", "", 0x042B}, {"id", "", "", 0x0421}, {"ig", "", "", 0x0470},
  {"is", "", "", 0x040F}, {"it", "", "", 0x0410}, {"it", "CH", "", 0x0810},
  {"ja", "", "", 0x0411}, {"ka", "", "", 0x0437}, {"kk", "", "", 0x043F},
  {"km", "", "", 0x0453}, {"kn", "", "", 0x044B}, {"ko", "", "", 0x0412},
  {"ky", "", "", 0x0440}, {"lb", "", "", 0x046E}, {"lo", "", "", 0x0454},
  {"lt", "", "", 0x0427}, {"lv", "", "", 0x0426}, {"mk", "", "", 0x042F},
  {"ml", "", "", 0x044C}, {"mn", "", "", 0x0450}, {"mr", "", "", 0x044E},
  {"ms", "", "", 0x043E}, {"ms", "BN", "", 0x083E}, {"mt", "", "", 0x043A},
  {"my", "", "", 0x0455}, {"nb", "", "", 0x0414},
  {"ne", "", "", 0x0461}, {"ne", "IN", "", 0x0861},
  {"nl", "", "", 0x0413}, {"nl", "BE", "", 0x0813}, {"nn", "", "", 0x0814},
  {"no", "", "", 0x0414}, {"oc", "", "", 0x0482}, {"or", "", "", 0x0448},
  {"pa", "", "", 0x0446}, {"pa", "PK", "", 0x0846}, {"pl", "", "", 0x0415},
  {"ps", "", "", 0x0463},
  {"pt", "", "", 0x0416}, {"pt", "BR", "", 0x0416}, {"pt", "PT", "", 0x0816},
  {"rm", "", "", 0x0417}, {"ro", "", "", 0x0418}, {"ro", "MD", "", 0x0818},
  {"ru", "", "", 0x0419}, {"ru", "MD", "", 0x0819}, {"sa", "", "", 0x044F},
  {"si", "", "", 0x045B}, {"sk", "", "", 0x041B}, {"sl", "", "", 0x0424},
  {"so", "", "", 0x0477}, {"sq", "", "", 0x041C},
  {"sr", "", "", 0x281A}, {"sr", "", "latin", 0x241A},
  {"sr", "ME", "", 0x301A}, {"sr", "ME", "latin", 0x2C1A},
  {"sv", "", "", 0x041D}, {"sv", "FI", "", 0x081D}, {"sw", "", "", 0x0441},
  {"ta", "", "", 0x0449}, {"ta", "LK", "", 0x0849}, {"te", "", "", 0x044A},
  {"tg", "", "", 0x0428}, {"th", "", "", 0x041E}, {"ti", "", "", 0x0473},
  {"ti", "ER", "", 0x0873}, {"tk", "", "", 0x0442}, {"tr", "", "", 0x041F},
  {"tt", "", "", 0x0444}, {"ug", "", "", 0x0480}, {"uk", "", "", 0x0422},
  {"ur", "", "", 0x0420}, {"ur", "IN", "", 0x0820},
  {"uz", "", "", 0x0443}, {"uz", "", "cyrillic", 0x0843},
  {"vi", "", "", 0x042A}, {"xh", "", "", 0x0434}, {"yo", "", "", 0x046A},
  {"zh", "", "", 0x0804}, {"zh", "CN", "", 0x0804}, {"zh", "TW", "", 0x0404},
  {"zh", "HK", "", 0x0C04}, {"zh", "SG", "", 0x1004}, {"zh", "MO", "", 0x1404},
  {"zu", "", "", 0x0435},
});
// clang-format on

struct LocaleParts {
  // Owned strings rather than views, because changing the letter case needs copies. A part the
  // locale name lacks stays empty.
  std::string language, territory, modifier;
};

// Splits "language[_TERRITORY][.codeset][@modifier]"; "-" is taken for "_" as well, as in the
// tags some desktops write ("en-US"). Letter case is normalised; the codeset is dropped.
LocaleParts split_locale(std::string_view locale) {
  LocaleParts parts;
  std::string_view modifier;
  // The modifier is cut off first because it stands after the codeset: in "sr_RS.UTF-8@latin",
  // cutting at the dot first would throw "latin" away too. A trailing "@" is fine, since substr()
  // at the very end gives an empty view.
  if (auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  // This has to come before the search for a separator, as codeset names may contain "-"
  // themselves: "de.UTF-8" would otherwise split into language "de.UTF" and territory "8".
  if (auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  std::string_view territory;
  if (auto sep = locale.find_first_of("_-"); sep != std::string_view::npos) {
    territory = locale.substr(sep + 1);
    locale = locale.substr(0, sep);
  }
  // The unsigned char parameter matters: std::tolower and std::toupper are undefined for negative
  // values other than EOF, which a non-ASCII byte in a signed char would be.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  auto upper = [](unsigned char c) { return static_cast<char>(std::toupper(c)); };
  for (char c : locale) parts.language += lower(c);
  for (char c : territory) parts.territory += upper(c);
  for (char c : modifier) parts.modifier += lower(c);
  return parts;
}

// Linear search for a row equal in all three parts; null when there is none. The pointer refers to
// the constant table, so it stays valid for the whole run of the program.
const LanguageId* find(std::string_view language, std::string_view territory,
                       std::string_view modifier) {
  // Iterates by reference because the row's address is returned; a copy would be gone by then.
  for (const auto& row : kLanguageIds) {
    if (row.language == language && row.territory == territory && row.modifier == modifier)
      return &row;
  }
  return nullptr;
}

}  // namespace

// Up to four lookups, each tried only when the one before found nothing. The order decides the
// result wherever a language has both territory and modifier rows.
std::uint16_t ui_language_from_locale(std::string_view locale) {
  const auto parts = split_locale(locale);
  // Most specific first; a modifier or territory the table does not know falls back to the
  // language's row without it.
  const LanguageId* row = find(parts.language, parts.territory, parts.modifier);
  // The territory outranks the modifier: "de_AT@euro" misses at first, then finds de/AT here and
  // gives 0x0C07.
  if (row == nullptr) row = find(parts.language, parts.territory, "");
  // For modifiers that select a script whatever the territory: "uz_UZ@cyrillic" has no UZ row, so
  // it gets 0x0843 here instead of the main variant's 0x0443.
  if (row == nullptr) row = find(parts.language, "", parts.modifier);
  if (row == nullptr) row = find(parts.language, "", "");
  // "C.UTF-8" ends here as language "c", which has no row, and so does an empty locale, since
  // every row names a language.
  return row != nullptr ? row->id : kEnglishUnitedStates;
}

std::uint16_t user_default_ui_language() {
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable that is set but empty counts as unset, and the search goes on to the next name.
    auto value = env(name);
    // The first variable with a value settles it, even when its language is unknown: LC_ALL=C with
    // LANG=de_DE.UTF-8 gives 0x0409, not German.
    if (value && !value->empty()) return ui_language_from_locale(*value);
  }
  return kEnglishUnitedStates;
}

}  // namespace orvik::os
