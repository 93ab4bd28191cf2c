// Reading, computing and writing the sign-out stamp.
#include "desktop-shell/shared-signin/src/signout_stamp.h"

#include <charconv>
#include <string>

#include "desktop-shell/shared-signin/src/file_io.h"
#include "desktop-shell/shared-signin/src/own_dir.h"
#include "desktop-shell/shared-signin/src/text.h"
#include "platform/text/utf8.h"

namespace orvik::shared_signin {
namespace {

// kSignedOutAtName views a string literal, which ends in a terminating zero.
const char* const kStampName = kSignedOutAtName.data();

}  // namespace

std::optional<std::int64_t> parse_signed_out_at(std::string_view text) {
  text = text::trim_white_space(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return signed_from_magnitude(negative, magnitude);
}

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
  const auto own = open_own_dir(dir);
  if (!own) return 0;
  const auto text = read_whole_file(own->fd(), kStampName);
  if (!text || !text::is_valid_utf8(*text)) return 0;
  return parse_signed_out_at(*text).value_or(0);
}

std::int64_t next_signed_out_at(std::int64_t now, std::int64_t stored) {
  // Unsigned arithmetic wraps without undefined behaviour; the conversion back is modular.
  const auto after = static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) + 1u);
  return now > after ? now : after;
}

bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t stamp) {
  const auto own = open_own_dir(dir);
  if (!own) return false;
  return replace_file_contents(own->fd(), kStampName, std::to_string(stamp) + "\n");
}

}  // namespace orvik::shared_signin
