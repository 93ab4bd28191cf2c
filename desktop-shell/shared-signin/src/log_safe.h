// The one formatter every sign-in log line goes through. Log lines are fixed texts and code
// words; this keeps a line one line and keeps anything shaped like a credential out of it, should
// a token, ticket or record text ever reach a message by mistake.
#pragma once

#include <string>
#include <string_view>

namespace orvik::shared_signin {

inline constexpr std::string_view kRedacted = "[redacted]";
// Shortest run of token characters that is taken for a credential: refresh tokens and tickets
// have at least 16 bytes, while no word of a log message comes near that length.
inline constexpr std::size_t kCredentialRunLength = 16;

// The message with every control character (line feed, carriage return, escape ...) written as a
// space, every run of at least kCredentialRunLength bytes of the token alphabet (ASCII letters,
// digits, + - . / = _ ~) replaced by kRedacted. A record's JSON text thus shows only its keys.
std::string log_safe(std::string_view message);

}  // namespace orvik::shared_signin
