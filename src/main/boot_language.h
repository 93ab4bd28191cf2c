// The installer's language, which the Windows installer records under the user's software key
// and the page reads as __QX_BOOT_LANG. Read through the registry query tool "reg".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::main {

// The registry value the installer writes.
inline constexpr std::string_view kInstallerLanguageValue = "Installer Language";

// Names tried in turn as the key's vendor part: the publisher when there is one, then the
// second dot-separated part of the identifier when the identifier holds a '.'.
std::vector<std::string> boot_language_candidates(const std::optional<std::string>& publisher,
                                                  std::string_view identifier);

// "HKCU\Software\" + candidate + "\" + product name.
std::string installer_language_key(std::string_view candidate, std::string_view product_name);

// The last white-space separated word of the tool's output as an unsigned 32-bit decimal
// number (an optional '+', then digits); nothing when there is no word or it is not one.
std::optional<std::uint32_t> last_word_number(std::string_view output);

// "fa", "en", "ar" by the primary language (low 10 bits) of a language number; "" otherwise.
std::string_view boot_language_for(std::uint32_t language_number);

// Runs "reg query KEY /v "Installer Language"" for each candidate until one prints a number;
// that number decides, whatever it gives. "" when none does.
std::string read_boot_language(const std::optional<std::string>& publisher,
                               std::string_view identifier,
                               const std::optional<std::string>& product_name);

}  // namespace orvik::main
