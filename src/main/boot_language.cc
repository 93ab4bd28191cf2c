// Reading the installer's language: "reg" is started by name with its arguments as an argv (no
// command interpreter), and only the last word of what it prints is looked at, so a tool that
// prints a header, the value's type or nothing at all is handled alike.
#include "src/main/boot_language.h"

#include <charconv>

#include "platform/os/process.h"
#include "platform/text/utf8.h"

namespace orvik::main {
namespace {

constexpr std::string_view kRegistryTool = "reg";
constexpr std::string_view kKeyPrefix = "HKCU\\Software\\";
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;

}  // namespace

std::vector<std::string> boot_language_candidates(const std::optional<std::string>& publisher,
                                                  std::string_view identifier) {
  std::vector<std::string> candidates;
  if (publisher) candidates.push_back(*publisher);
  if (const auto first = identifier.find('.'); first != std::string_view::npos) {
    const auto rest = identifier.substr(first + 1);
    candidates.emplace_back(rest.substr(0, rest.find('.')));
  }
  return candidates;
}

std::string installer_language_key(std::string_view candidate, std::string_view product_name) {
  std::string key(kKeyPrefix);
  key += candidate;
  key += '\\';
  key += product_name;
  return key;
}

std::optional<std::uint32_t> last_word_number(std::string_view output) {
  // Invalid bytes become U+FFFD, which is not white space, so they stay inside their word.
  std::size_t word_begin = 0, word_end = 0;
  for (std::size_t i = 0; i < output.size();) {
    const std::size_t start = i;
    if (text::is_white_space(text::next_utf8_char(output, i))) continue;
    if (start != word_end) word_begin = start;
    word_end = i;
  }
  std::string_view word = output.substr(word_begin, word_end - word_begin);
  if (word.starts_with('+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  for (const char c : word)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::string_view boot_language_for(std::uint32_t language_number) {
  switch (language_number & kPrimaryLanguageMask) {
    case 0x29:
      return "fa";
    case 0x09:
      return "en";
    case 0x01:
      return "ar";
    default:
      return "";
  }
}

std::string read_boot_language(const std::optional<std::string>& publisher,
                               std::string_view identifier,
                               const std::optional<std::string>& product_name) {
  for (const std::string& candidate : boot_language_candidates(publisher, identifier)) {
    const os::ProcessSpec spec{
        .program = std::string(kRegistryTool),
        .args = {"query", installer_language_key(candidate, product_name.value_or("")), "/v",
                 std::string(kInstallerLanguageValue)},
        .in = os::Stdio::null,
        .out = os::Stdio::piped,
        .err = os::Stdio::piped,
        .windows_creation_flags = os::kCreateNoWindow,
    };
    const auto output = os::run(spec);
    if (!output) continue;
    if (const auto number = last_word_number(output->out))
      return std::string(boot_language_for(*number));
  }
  return "";
}

}  // namespace orvik::main
