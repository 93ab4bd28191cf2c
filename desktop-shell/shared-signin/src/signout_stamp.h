// The sign-out stamp: the wall-clock milliseconds of the last shared sign-out, in the file
// "signed-out-at" of the sign-in directory. Every running shell compares it with the stamp it has
// already seen, so a new stamp must always be larger than the stored one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace orvik::shared_signin {

inline constexpr std::string_view kSignedOutAtName = "signed-out-at";

// The stamp in a file's text: Unicode white space at both ends is ignored, then an optional "+"
// or "-" and one or more ASCII digits within the signed 64-bit range; nothing else.
std::optional<std::int64_t> parse_signed_out_at(std::string_view text);

// The stored stamp, or 0 when the file is missing, unreadable, not UTF-8 or not a number, and
// when `dir` is not the user's own (open_own_dir): a stamp someone else could plant says nothing.
std::int64_t read_signed_out_at(const std::filesystem::path& dir);

// The stamp a sign-out writes: the larger of the clock and the stored stamp plus one, so it is
// newer than the stored one even when the clock stands still or runs back. The addition wraps
// from the largest value to the smallest (two's complement), and the clock then decides.
std::int64_t next_signed_out_at(std::int64_t now, std::int64_t stored);

// Creates or truncates the stamp file and writes the stamp in decimal and a line feed. Returns
// whether the whole line was written; callers go on either way. A directory that is not the
// user's own, and anything but a regular file in the stamp's place (a symbolic link to another
// file, a FIFO), are left alone.
bool write_signed_out_at(const std::filesystem::path& dir, std::int64_t stamp);

}  // namespace orvik::shared_signin
