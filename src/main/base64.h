// Decoding of the base64 chunks a page sends with an update download. Deliberately lenient in
// the ways pages produce (line breaks, missing or sloppy padding) and strict about the alphabet,
// so that a URL-safe or corrupted chunk fails instead of writing garbage into an installer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvik::main {

// One pass over `data` with the standard alphabet (RFC 4648): tab, line feed, carriage return
// and space are skipped; the first '=' ends the input (padding is not verified); any other byte
// outside the alphabet fails the whole chunk. Trailing bits short of a byte are dropped.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view data);

// The same into `out`, whose storage is kept for the next chunk (no allocation of megabytes,
// nor their first touch, on every call); false when the chunk fails (`out` then holds nothing
// of use).
bool decode_base64_into(std::string_view data, std::vector<std::uint8_t>& out);

}  // namespace orvik::main
