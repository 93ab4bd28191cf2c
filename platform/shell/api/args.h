// Taking a command's arguments by key, with the exact rejection texts a page receives.
// Pure logic: usable on the main thread and inside tasks.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/api/invoke.h"

namespace orvik::shell::args {

// "invalid args `K` for command `C`: " + detail: the rejection of every input a command takes,
// its JSON arguments and the inputs the call carries beside them.
std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view detail);

// Each returns the value, or the full text
//   "invalid args `K` for command `C`: <detail>"
// where the detail is the missing-key text, the bytes-payload text or an "invalid type: ..." text.
std::expected<std::string, std::string> required_text(const Payload& p, std::string_view command,
                                                      std::string_view key);
// The same without a copy: a view into the arguments, valid while they are.
std::expected<std::string_view, std::string> required_text_view(const Payload& p,
                                                                std::string_view command,
                                                                std::string_view key);
std::expected<std::optional<std::string>, std::string> optional_text(const Payload& p,
                                                                     std::string_view command,
                                                                     std::string_view key);
std::expected<std::optional<double>, std::string> optional_f64(const Payload& p,
                                                               std::string_view command,
                                                               std::string_view key);
std::expected<std::optional<float>, std::string> optional_f32(const Payload& p,
                                                              std::string_view command,
                                                              std::string_view key);
// An unsigned 64-bit integer: a JSON integer in [0, 2^64). A negative integer gives
// "invalid value: integer `-1`, expected u64"; a number written with a fraction or exponent
// (nlohmann reads it as a float) gives "invalid type: floating point `1.5`, expected u64".
std::expected<std::optional<std::uint64_t>, std::string> optional_u64(const Payload& p,
                                                                      std::string_view command,
                                                                      std::string_view key);

// Used by the shell's core command sets.
std::expected<std::uint64_t, std::string> required_u64(const Payload& p, std::string_view command,
                                                       std::string_view key);
std::expected<double, std::string> required_f64(const Payload& p, std::string_view command,
                                                std::string_view key);
// Any JSON value; absent gives nothing (null is a value here).
std::expected<std::optional<Json>, std::string> optional_value(const Payload& p,
                                                               std::string_view command,
                                                               std::string_view key);
std::expected<std::vector<std::string>, std::string> required_text_list(const Payload& p,
                                                                        std::string_view command,
                                                                        std::string_view key);
// A sequence of numbers 0 to 255.
std::expected<Bytes, std::string> required_byte_list(const Payload& p, std::string_view command,
                                                     std::string_view key);

}  // namespace orvik::shell::args
