// The user's UI language as a Windows language identifier (LANGID), so that the code that picks a
// title or a language by LANGID runs unchanged here. On Linux it comes from the locale variables.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvik::os {

// The LANGID of a POSIX locale name ("fa_IR.UTF-8" -> 0x0429, "en_US.UTF-8" -> 0x0409,
// "ar_EG" -> 0x0C01, "sr_RS@latin" -> 0x241A). A language without a listed territory gets the
// language's main variant ("fa" -> 0x0429). "C", "POSIX", the empty text and unknown languages
// give 0x0409 (English, United States): the language of a program's untranslated texts.
std::uint16_t ui_language_from_locale(std::string_view locale);

// ui_language_from_locale of the first non-empty of LC_ALL, LC_MESSAGES and LANG, the order in
// which the C library picks the language of messages.
std::uint16_t user_default_ui_language();

}  // namespace orvik::os
