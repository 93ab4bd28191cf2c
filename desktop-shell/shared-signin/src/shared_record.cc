// Rules, JSON text and parsing of the shared record.
#include "desktop-shell/shared-signin/src/shared_record.h"

#include <algorithm>
#include <array>
#include <vector>

#include "desktop-shell/shared-signin/src/clock.h"
#include "desktop-shell/shared-signin/src/json_reader.h"
#include "platform/text/utf8.h"

namespace orvik::shared_signin {
namespace {

constexpr std::size_t kMaxUserId = 64;
constexpr std::size_t kMinToken = 16;
constexpr std::size_t kMaxToken = 4096;

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool user_id_ok(std::string_view id) {
  if (id.empty() || id.size() > kMaxUserId) return false;
  return std::ranges::all_of(id, [](char c) { return is_alnum(c) || c == '-' || c == '_'; });
}

// The record's fields while it is being read, before the record rules are checked.
struct Fields {
  std::optional<std::uint64_t> v;
  std::optional<std::string> user_id;
  std::optional<secrets::SecretText> refresh_token;
  std::optional<std::int64_t> updated_at;
};

enum class Field { v, user_id, refresh_token, updated_at };
constexpr std::array<std::string_view, 4> kFieldKeys = {"v", "user_id", "refresh_token",
                                                        "updated_at"};

// Reads one field's value into `fields`; false when it is not of the field's JSON type.
bool read_field(JsonReader& reader, Field field, Fields& fields) {
  switch (field) {
    case Field::v: {
      const auto number = reader.read_number();
      if (!number || !number->integer || !number->magnitude) return false;
      if (*number->magnitude > 255 || (number->negative && *number->magnitude != 0)) return false;
      fields.v = number->magnitude;
      return true;
    }
    case Field::user_id:
      fields.user_id = reader.read_string();
      return fields.user_id.has_value();
    case Field::refresh_token: {
      auto token = reader.read_string();
      if (!token) return false;
      fields.refresh_token.emplace(std::move(*token));
      return true;
    }
    case Field::updated_at: {
      const auto number = reader.read_number();
      if (!number) return false;
      fields.updated_at = json_int64(*number);
      return fields.updated_at.has_value();
    }
  }
  return false;
}

bool read_object(JsonReader& reader, Fields& fields) {
  reader.consume('{');
  reader.skip_white_space();
  if (reader.consume('}')) return true;
  std::vector<std::string> seen;
  for (;;) {
    reader.skip_white_space();
    auto key = reader.read_string();
    if (!key) return false;
    if (std::ranges::find(seen, *key) != seen.end()) return false;
    reader.skip_white_space();
    if (!reader.consume(':')) return false;
    reader.skip_white_space();
    const auto known = std::ranges::find(kFieldKeys, *key);
    if (known != kFieldKeys.end()) {
      if (!read_field(reader, static_cast<Field>(known - kFieldKeys.begin()), fields)) return false;
    } else if (!reader.skip_value()) {
      return false;
    }
    seen.push_back(std::move(*key));
    reader.skip_white_space();
    if (reader.consume('}')) return true;
    if (!reader.consume(',')) return false;
  }
}

bool read_array(JsonReader& reader, Fields& fields) {
  reader.consume('[');
  reader.skip_white_space();
  std::size_t count = 0;
  if (reader.consume(']')) return false;
  for (;;) {
    reader.skip_white_space();
    if (count == kFieldKeys.size()) return false;
    if (!read_field(reader, static_cast<Field>(count), fields)) return false;
    ++count;
    reader.skip_white_space();
    if (reader.consume(']')) return count >= 3;
    if (!reader.consume(',')) return false;
  }
}

}  // namespace

bool is_token_char(char c) {
  constexpr std::string_view kExtra = "+-./=_~";
  return is_alnum(c) || kExtra.find(c) != std::string_view::npos;
}

bool token_charset_ok(std::string_view text) { return std::ranges::all_of(text, is_token_char); }

bool shared_record_fields_ok(std::string_view user_id, std::string_view refresh_token) {
  return user_id_ok(user_id) && refresh_token.size() >= kMinToken &&
         refresh_token.size() <= kMaxToken && token_charset_ok(refresh_token);
}

std::optional<SharedRecord> new_shared_record(std::string_view user_id,
                                              std::string_view refresh_token) {
  if (!shared_record_fields_ok(user_id, refresh_token)) return std::nullopt;
  return SharedRecord{kSharedRecordVersion, std::string(user_id),
                      secrets::SecretText(refresh_token), now_ms()};
}

secrets::SecretText shared_record_to_json(const SharedRecord& record) {
  // The rules leave nothing to escape in the two strings, so they are written as they are.
  std::string text;
  text.reserve(53 + record.user_id.size() + record.refresh_token.size() + 20);
  text += "{\"v\":";
  text += std::to_string(record.v);
  text += ",\"user_id\":\"";
  text += record.user_id;
  text += "\",\"refresh_token\":\"";
  text += record.refresh_token.view();
  text += "\",\"updated_at\":";
  text += std::to_string(record.updated_at);
  text += "}";
  return secrets::SecretText(std::move(text));
}

std::optional<SharedRecord> parse_shared_record(std::string_view text) {
  if (!text::is_valid_utf8(text)) return std::nullopt;
  JsonReader reader(text);
  Fields fields;
  reader.skip_white_space();
  bool read = false;
  if (reader.peek() == '{')
    read = read_object(reader, fields);
  else if (reader.peek() == '[')
    read = read_array(reader, fields);
  if (!read) return std::nullopt;
  reader.skip_white_space();
  if (!reader.at_end()) return std::nullopt;
  if (!fields.v || !fields.user_id || !fields.refresh_token) return std::nullopt;
  if (*fields.v != kSharedRecordVersion) return std::nullopt;
  if (!shared_record_fields_ok(*fields.user_id, fields.refresh_token->view())) return std::nullopt;
  return SharedRecord{kSharedRecordVersion, std::move(*fields.user_id),
                      std::move(*fields.refresh_token), fields.updated_at.value_or(0)};
}

}  // namespace orvik::shared_signin
