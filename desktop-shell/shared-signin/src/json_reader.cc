// The strict JSON token reader.
#include "desktop-shell/shared-signin/src/json_reader.h"

#include <limits>

#include "desktop-shell/shared-signin/src/text.h"

namespace orvik::shared_signin {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace

void JsonReader::skip_white_space() {
  while (!at_end()) {
    const char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
    ++pos_;
  }
}

bool JsonReader::consume(char c) {
  if (peek() != c || at_end()) return false;
  ++pos_;
  return true;
}

bool JsonReader::consume_literal(std::string_view literal) {
  if (text_.substr(pos_, literal.size()) != literal) return false;
  pos_ += literal.size();
  return true;
}

std::optional<std::uint32_t> JsonReader::read_hex4() {
  if (text_.size() - pos_ < 4) return std::nullopt;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = text_[pos_++];
    value <<= 4;
    if (c >= '0' && c <= '9')
      value |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return value;
}

std::optional<std::string> JsonReader::read_string() {
  if (!consume('"')) return std::nullopt;
  std::string out;
  for (;;) {
    if (at_end()) return std::nullopt;
    const char c = text_[pos_++];
    if (c == '"') return out;
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (at_end()) return std::nullopt;
    switch (text_[pos_++]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = read_hex4();
        if (!unit) return std::nullopt;
        std::uint32_t code_point = *unit;
        if (code_point >= 0xDC00 && code_point <= 0xDFFF) return std::nullopt;
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
          if (!consume_literal("\\u")) return std::nullopt;
          auto low = read_hex4();
          if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
          code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
        }
        append_utf8(out, code_point);
        break;
      }
      default:
        return std::nullopt;
    }
  }
}

std::optional<JsonNumber> JsonReader::read_number() {
  JsonNumber number;
  number.negative = consume('-');
  const std::size_t digits_start = pos_;
  if (consume('0')) {
    // a leading zero stands alone
  } else if (is_digit(peek()) && !at_end()) {
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  } else {
    return std::nullopt;
  }
  const std::string_view digits = text_.substr(digits_start, pos_ - digits_start);
  number.integer = true;
  if (consume('.')) {
    number.integer = false;
    if (at_end() || !is_digit(peek())) return std::nullopt;
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  }
  if (peek() == 'e' || peek() == 'E') {
    ++pos_;
    number.integer = false;
    if (peek() == '+' || peek() == '-') ++pos_;
    if (at_end() || !is_digit(peek())) return std::nullopt;
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
  }
  if (number.integer) {
    std::uint64_t magnitude = 0;
    bool fits = true;
    for (char c : digits) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        fits = false;
        break;
      }
      magnitude = magnitude * 10 + digit;
    }
    if (fits) number.magnitude = magnitude;
  }
  return number;
}

bool JsonReader::read_member_name() {
  skip_white_space();
  if (!read_string()) return false;
  skip_white_space();
  if (!consume(':')) return false;
  skip_white_space();
  return true;
}

bool JsonReader::skip_value() {
  // The arrays ('[') and objects ('{') still open around the current value. They live on the
  // heap, one byte a level, so a value nested as deep as its text allows takes no stack.
  std::string open;
  for (;;) {
    switch (peek()) {
      case '"':
        if (!read_string()) return false;
        break;
      case 't':
        if (!consume_literal("true")) return false;
        break;
      case 'f':
        if (!consume_literal("false")) return false;
        break;
      case 'n':
        if (!consume_literal("null")) return false;
        break;
      case '[':
        ++pos_;
        skip_white_space();
        if (consume(']')) break;
        open += '[';
        continue;  // on to the first element
      case '{':
        ++pos_;
        skip_white_space();
        if (consume('}')) break;
        open += '{';
        if (!read_member_name()) return false;
        continue;  // on to the first member's value
      default:
        if (!read_number()) return false;
        break;
    }
    // A value has ended: close the containers it ends, then step to the next element or member.
    for (;;) {
      if (open.empty()) return true;
      skip_white_space();
      if (consume(open.back() == '[' ? ']' : '}')) {
        open.pop_back();
        continue;
      }
      if (!consume(',')) return false;
      if (open.back() == '{') {
        if (!read_member_name()) return false;
      } else {
        skip_white_space();
      }
      break;
    }
  }
}

std::optional<std::int64_t> json_int64(const JsonNumber& number) {
  if (!number.integer || !number.magnitude) return std::nullopt;
  return signed_from_magnitude(number.negative, *number.magnitude);
}

}  // namespace orvik::shared_signin
