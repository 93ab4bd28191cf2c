// The shared sign-in record: the user id and long-lived refresh token of the user who signed in
// last, which every desktop shell of the ecosystem on the machine reads and writes. A record that
// code holds always satisfies the rules below: it is only made by new_shared_record or
// parse_shared_record, and both check them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secrets/secret_text.h"

namespace orvik::shared_signin {

struct SharedRecord {
  std::uint8_t v = 1;                 // format version
  std::string user_id;                // 1 to 64 of A-Z a-z 0-9 - _
  secrets::SecretText refresh_token;  // 16 to 4096 of A-Z a-z 0-9 + - . / = _ ~
  std::int64_t updated_at = 0;        // wall-clock milliseconds when the record was built
};

inline constexpr std::uint8_t kSharedRecordVersion = 1;

// True for an ASCII letter or digit or one of + - . / = _ ~, the bytes of refresh tokens.
bool is_token_char(char c);

// True when every byte is an ASCII letter or digit or one of + - . / = _ ~ (the empty text too).
bool token_charset_ok(std::string_view text);

// True when the user id and token satisfy the record's rules.
bool shared_record_fields_ok(std::string_view user_id, std::string_view refresh_token);

// A record of version 1 stamped with now_ms, or nothing when the user id or the token breaks the
// rules (checked in this order: user id length, its characters, token length, its characters).
std::optional<SharedRecord> new_shared_record(std::string_view user_id,
                                              std::string_view refresh_token);

// The record as compact JSON with the keys v, user_id, refresh_token, updated_at in this order.
secrets::SecretText shared_record_to_json(const SharedRecord& record);

// Reads a stored record text. Accepts the object form (the four keys in any order, other keys
// skipped, "updated_at" optional, a key given twice refused) and the array form (three or four
// values in field order); JSON white space around the value and nothing else after it. Nothing
// when the text breaks a rule or the record's rules.
std::optional<SharedRecord> parse_shared_record(std::string_view text);

}  // namespace orvik::shared_signin
