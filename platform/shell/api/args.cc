// Taking a command's arguments by key. The texts follow the wording pages already know from
// other desktop shells' bridges: "invalid args `K` for command `C`: " and a detail, where a type
// mismatch names what was found ("integer `5`", "string \"x\"", "null", "map", ...) and what
// was expected ("a string", "f64", "f32", "u64").
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/shell/api/args.h"

namespace orvik::shell::args {

namespace {

constexpr std::string_view kExpectedString = "a string";
constexpr std::string_view kExpectedF64 = "f64";
constexpr std::string_view kExpectedF32 = "f32";
constexpr std::string_view kExpectedU64 = "u64";

std::string missing(std::string_view command, std::string_view key) {
  std::string detail = "command ";
  detail.append(command).append(" missing required key ").append(key);
  return invalid_args_text(command, key, detail);
}

std::string bytes_payload(std::string_view command, std::string_view key) {
  std::string detail = "command ";
  detail.append(command)
      .append(" expected a value for key ")
      .append(key)
      .append(" but the IPC call used a bytes payload");
  return invalid_args_text(command, key, detail);
}

// A string as a quoted, escaped literal, the way the found value is shown in a mismatch.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// A float printed in plain decimal notation, always with a decimal point ("1.0", "0.5").
std::string plain_float(double v) {
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string out = ec == std::errc() ? std::string(buf, end) : std::to_string(v);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string found_kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + plain_float(v.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + quoted(v.get_ref<const std::string&>());
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::binary:
      return "byte array";
    default:
      return "map";
  }
}

std::string type_mismatch(std::string_view command, std::string_view key, const Json& found,
                          std::string_view expected) {
  std::string detail = "invalid type: " + found_kind(found) + ", expected ";
  detail.append(expected);
  return invalid_args_text(command, key, detail);
}

// The member, nullptr when absent (also when the arguments are not an object), or the
// bytes-payload failure.
std::expected<const Json*, std::string> member(const Payload& p, std::string_view command,
                                               std::string_view key) {
  if (std::holds_alternative<Bytes>(p)) return std::unexpected(bytes_payload(command, key));
  const Json& args = std::get<Json>(p);
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// The member, or the missing-key or bytes-payload failure.
std::expected<const Json*, std::string> required_member(const Payload& p, std::string_view command,
                                                        std::string_view key) {
  auto m = member(p, command, key);
  if (m && *m == nullptr) return std::unexpected(missing(command, key));
  return m;
}

// The member, nullptr when absent or null, or the bytes-payload failure.
std::expected<const Json*, std::string> optional_member(const Payload& p, std::string_view command,
                                                        std::string_view key) {
  auto m = member(p, command, key);
  if (m && *m != nullptr && (*m)->is_null()) return nullptr;
  return m;
}

// Any number, taken as a double; nothing when absent or null. `expected` is the type a mismatch
// names.
std::expected<std::optional<double>, std::string> optional_number(const Payload& p,
                                                                  std::string_view command,
                                                                  std::string_view key,
                                                                  std::string_view expected) {
  auto m = optional_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (*m == nullptr) return std::optional<double>();
  if (!(*m)->is_number()) return std::unexpected(type_mismatch(command, key, **m, expected));
  return std::optional<double>((*m)->get<double>());
}

}  // namespace

std::string invalid_args_text(std::string_view command, std::string_view key,
                              std::string_view detail) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(detail);
  return text;
}

std::expected<std::string_view, std::string> required_text_view(const Payload& p,
                                                                std::string_view command,
                                                                std::string_view key) {
  auto m = required_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (!(*m)->is_string()) return std::unexpected(type_mismatch(command, key, **m, kExpectedString));
  return std::string_view((*m)->get_ref<const std::string&>());
}

std::expected<std::string, std::string> required_text(const Payload& p, std::string_view command,
                                                      std::string_view key) {
  auto text = required_text_view(p, command, key);
  if (!text) return std::unexpected(std::move(text.error()));
  return std::string(*text);
}

std::expected<std::optional<std::string>, std::string> optional_text(const Payload& p,
                                                                     std::string_view command,
                                                                     std::string_view key) {
  auto m = optional_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (*m == nullptr) return std::optional<std::string>();
  if (!(*m)->is_string()) return std::unexpected(type_mismatch(command, key, **m, kExpectedString));
  return std::optional<std::string>((*m)->get<std::string>());
}

std::expected<std::optional<double>, std::string> optional_f64(const Payload& p,
                                                               std::string_view command,
                                                               std::string_view key) {
  return optional_number(p, command, key, kExpectedF64);
}

std::expected<std::optional<float>, std::string> optional_f32(const Payload& p,
                                                              std::string_view command,
                                                              std::string_view key) {
  auto number = optional_number(p, command, key, kExpectedF32);
  if (!number) return std::unexpected(std::move(number.error()));
  if (!*number) return std::optional<float>();
  // An integer is first taken exactly as a double where it fits, then rounded once to float.
  return std::optional<float>(static_cast<float>(**number));
}

std::expected<std::optional<std::uint64_t>, std::string> optional_u64(const Payload& p,
                                                                      std::string_view command,
                                                                      std::string_view key) {
  auto m = optional_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  const Json* v = *m;
  if (v == nullptr) return std::optional<std::uint64_t>();
  if (v->is_number_unsigned()) return std::optional<std::uint64_t>(v->get<std::uint64_t>());
  if (v->is_number_integer() && v->get<std::int64_t>() >= 0) {
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(v->get<std::int64_t>()));
  }
  if (v->is_number_integer()) {
    // A negative integer has the right kind but no u64 value.
    return std::unexpected(invalid_args_text(command, key,
                                             "invalid value: integer `" +
                                                 std::to_string(v->get<std::int64_t>()) +
                                                 "`, expected " + std::string(kExpectedU64)));
  }
  return std::unexpected(type_mismatch(command, key, *v, kExpectedU64));
}

std::expected<std::uint64_t, std::string> required_u64(const Payload& p, std::string_view command,
                                                       std::string_view key) {
  auto m = required_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if ((*m)->is_null()) return std::unexpected(type_mismatch(command, key, **m, kExpectedU64));
  auto v = optional_u64(p, command, key);
  if (!v) return std::unexpected(std::move(v.error()));
  return **v;
}

std::expected<double, std::string> required_f64(const Payload& p, std::string_view command,
                                                std::string_view key) {
  auto m = required_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (!(*m)->is_number()) return std::unexpected(type_mismatch(command, key, **m, kExpectedF64));
  return (*m)->get<double>();
}

std::expected<std::optional<Json>, std::string> optional_value(const Payload& p,
                                                               std::string_view command,
                                                               std::string_view key) {
  auto m = member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (*m == nullptr) return std::optional<Json>();
  return std::optional<Json>(**m);
}

std::expected<std::vector<std::string>, std::string> required_text_list(const Payload& p,
                                                                        std::string_view command,
                                                                        std::string_view key) {
  auto m = required_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (!(*m)->is_array()) return std::unexpected(type_mismatch(command, key, **m, "a sequence"));
  std::vector<std::string> out;
  out.reserve((*m)->size());
  for (const Json& item : **m) {
    if (!item.is_string())
      return std::unexpected(type_mismatch(command, key, item, kExpectedString));
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::expected<Bytes, std::string> required_byte_list(const Payload& p, std::string_view command,
                                                     std::string_view key) {
  auto m = required_member(p, command, key);
  if (!m) return std::unexpected(std::move(m.error()));
  if (!(*m)->is_array()) return std::unexpected(type_mismatch(command, key, **m, "a sequence"));
  Bytes out;
  out.reserve((*m)->size());
  for (const Json& item : **m) {
    const bool integer = item.is_number_integer();  // signed or unsigned
    if (!integer || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255) {
      if (integer) {
        return std::unexpected(invalid_args_text(
            command, key, "invalid value: " + found_kind(item) + ", expected u8"));
      }
      return std::unexpected(type_mismatch(command, key, item, "u8"));
    }
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

}  // namespace orvik::shell::args
