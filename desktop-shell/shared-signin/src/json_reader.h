// A small strict JSON reader over one text, token by token. The shared record's text must be read
// by rules a general-purpose JSON library does not offer (a key given twice is a breach, integers
// and fractions are told apart), so the record parser walks the text with this reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::shared_signin {

// A JSON number as written. `integer` when it has neither fraction nor exponent; then
// `magnitude` holds its absolute value, or nothing when that does not fit in 64 bits.
struct JsonNumber {
  bool integer = false;
  bool negative = false;
  std::optional<std::uint64_t> magnitude;
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Skips space, tab, line feed and carriage return: the only white space of JSON.
  void skip_white_space();
  bool at_end() const { return pos_ == text_.size(); }
  // The next byte, or '\0' at the end.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  // Consumes `c` when it is the next byte.
  bool consume(char c);

  // A string token, with its escapes decoded (surrogate pairs joined; a lone surrogate, a raw
  // control character or an unknown escape fails).
  std::optional<std::string> read_string();
  std::optional<JsonNumber> read_number();
  // Steps over one whole value of any type and any depth, checking that it is well formed.
  // Works without recursion, so no text can exhaust the stack.
  bool skip_value();

 private:
  // A member's name and the colon after it, with the white space around them.
  bool read_member_name();
  bool consume_literal(std::string_view literal);
  std::optional<std::uint32_t> read_hex4();

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The number as a signed 64-bit integer, when it is an integer within that range.
std::optional<std::int64_t> json_int64(const JsonNumber& number);

}  // namespace orvik::shared_signin
