// Compiling URL-pattern components of fixed text and "*", and matching them.
//
// With no groups, regular expressions or modifiers, a component's regular expression is "^", the
// escaped fixed texts with "(.*)" between them, and "$": it matches exactly when the value starts
// with the first text, ends with the last and holds the ones between in order, which is what
// GlobPattern::matches checks without building a regular expression.
#include "platform/url/pattern_canonicalize.h"

#include <optional>

#include "platform/url/host_parser.h"
#include "platform/url/pattern_tokenizer.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"
#include "platform/url/url_record.h"

namespace orvik::url::detail {
namespace {

constexpr std::string_view kBadText = "pattern text does not canonicalize";

using Canonical = std::expected<std::string, std::string>;

Canonical refuse() { return std::unexpected(std::string(kBadText)); }

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  auto parsed = parse(std::string(value) + "://dummy.test");
  if (!parsed) return refuse();
  return std::string(parsed->scheme());
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-username (and password)
Canonical canonicalize_userinfo(std::string_view value) {
  std::string out;
  percent_encode(value, kUserinfoSet, out);
  return out;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
// The hostname state would stop at a delimiter and drop the rest of the text; a piece holding one
// is refused here instead, so that a pattern never means less than it says. Under a special
// protocol the text is parsed as the URL parser parses hosts of that protocol (a domain, lower
// case, IDNA), else as an opaque host.
Canonical canonicalize_hostname(std::string_view value, bool special) {
  if (value.empty()) return std::string();
  for (char c : value) {
    if (is_forbidden_host_code_point(c)) return refuse();
  }
  std::optional<std::string> host = parse_host(value, !special);
  if (!host) return refuse();
  return *host;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
Canonical canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') return refuse();
    out.push_back(ascii_lower(c));
  }
  return out;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
// The port state would read the leading digits and drop the rest; anything but digits is refused.
Canonical canonicalize_port(std::string_view value) {
  if (value.empty()) return std::string();
  std::uint32_t port = 0;
  for (char c : value) {
    if (!is_ascii_digit(c)) return refuse();
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    if (port > 65535) return refuse();
  }
  return std::to_string(port);
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  bool leading_slash = value.front() == '/';
  std::string modified = leading_slash ? std::string() : std::string("/-");
  modified += value;
  std::string result = parse_path_with_override(modified);
  if (!leading_slash) result.erase(0, 2);
  return result;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
// The opaque path state would move a "?" or "#" and what follows into the query or fragment;
// such text is refused.
Canonical canonicalize_opaque_pathname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '?' || c == '#') return refuse();
    if (c == '\t' || c == '\n' || c == '\r') continue;
    percent_encode_byte(static_cast<unsigned char>(c), kC0ControlSet, out);
  }
  return out;
}

// https://urlpattern.spec.whatwg.org/#canonicalize-a-search and #canonicalize-a-hash
Canonical canonicalize_with_set(std::string_view value, const EncodeSet& set) {
  std::string out;
  for (char c : value) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    percent_encode_byte(static_cast<unsigned char>(c), set, out);
  }
  return out;
}

Canonical encode(std::string_view value, PatternComponent kind, bool special) {
  switch (kind) {
    case PatternComponent::kProtocol:
      return canonicalize_protocol(value);
    case PatternComponent::kUsername:
    case PatternComponent::kPassword:
      return canonicalize_userinfo(value);
    case PatternComponent::kHostname:
      return canonicalize_hostname(value, special);
    case PatternComponent::kIpv6Hostname:
      return canonicalize_ipv6_hostname(value);
    case PatternComponent::kPort:
      return canonicalize_port(value);
    case PatternComponent::kPathname:
      return canonicalize_pathname(value);
    case PatternComponent::kOpaquePathname:
      return canonicalize_opaque_pathname(value);
    case PatternComponent::kSearch:
      return canonicalize_with_set(value, kQuerySet);
    case PatternComponent::kHash:
      return canonicalize_with_set(value, kFragmentSet);
  }
  return refuse();
}

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
void escape_pattern_string(std::string_view input, std::string& out) {
  for (char c : input) {
    if (c == '+' || c == '*' || c == '?' || c == ':' || c == '{' || c == '}' || c == '(' ||
        c == ')' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
}

// A part of the pattern: fixed text, or a full wildcard with its (canonicalized) prefix.
struct Part {
  bool wildcard = false;
  std::string value;  // fixed text, or the wildcard's prefix
};

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string, for parts of these two kinds.
std::string generate_pattern_string(const std::vector<Part>& parts, char prefix_code_point) {
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    if (!part.wildcard) {
      escape_pattern_string(part.value, result);
      continue;
    }
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    bool needs_grouping = !part.value.empty() && (prefix_code_point == '\0' ||
                                                  part.value != std::string(1, prefix_code_point));
    if (!needs_grouping && part.value.empty() && previous != nullptr && !previous->wildcard &&
        prefix_code_point != '\0' && !previous->value.empty() &&
        previous->value.back() == prefix_code_point) {
      needs_grouping = true;
    }
    if (needs_grouping) result.push_back('{');
    escape_pattern_string(part.value, result);
    if (previous == nullptr || !previous->wildcard || needs_grouping || !part.value.empty()) {
      result.push_back('*');
    } else {
      result += "(.*)";
    }
    if (needs_grouping) result.push_back('}');
  }
  return result;
}

}  // namespace

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string, for fixed text and "*" only.
std::expected<GlobPattern, std::string> compile_component(std::string_view pattern,
                                                          PatternComponent kind, bool special) {
  auto tokens = tokenize(pattern, TokenizePolicy::kStrict);
  if (!tokens) return std::unexpected(tokens.error());
  const char prefix_code_point = kind == PatternComponent::kPathname ? '/' : '\0';

  std::vector<Part> parts;
  std::string pending;
  auto flush_pending = [&]() -> std::expected<void, std::string> {
    if (pending.empty()) return {};
    auto encoded = encode(pending, kind, special);
    if (!encoded) return std::unexpected(encoded.error());
    pending.clear();
    parts.push_back(Part{false, std::move(*encoded)});
    return {};
  };

  const std::vector<Token>& list = *tokens;
  std::size_t index = 0;
  auto try_consume = [&](TokenType type) -> const Token* {
    if (index < list.size() && list[index].type == type) return &list[index++];
    return nullptr;
  };
  while (index < list.size()) {
    const Token* char_token = try_consume(TokenType::kChar);
    if (try_consume(TokenType::kName) || try_consume(TokenType::kRegexp)) {
      return std::unexpected(std::string(kUnsupportedPatternSyntax));
    }
    if (try_consume(TokenType::kAsterisk)) {
      std::string prefix = char_token ? std::string(char_token->value) : std::string();
      if (!prefix.empty() &&
          (prefix_code_point == '\0' || prefix != std::string(1, prefix_code_point))) {
        pending += prefix;
        prefix.clear();
      }
      if (auto flushed = flush_pending(); !flushed) return std::unexpected(flushed.error());
      // A "*" or "?" or "+" right after a wildcard would be its modifier.
      if (try_consume(TokenType::kOtherModifier) || try_consume(TokenType::kAsterisk)) {
        return std::unexpected(std::string(kUnsupportedPatternSyntax));
      }
      std::string encoded_prefix;
      if (!prefix.empty()) {
        auto encoded = encode(prefix, kind, special);
        if (!encoded) return std::unexpected(encoded.error());
        encoded_prefix = std::move(*encoded);
      }
      parts.push_back(Part{true, std::move(encoded_prefix)});
      continue;
    }
    const Token* fixed_token = char_token ? char_token : try_consume(TokenType::kEscapedChar);
    if (fixed_token) {
      pending += fixed_token->value;
      continue;
    }
    if (auto flushed = flush_pending(); !flushed) return std::unexpected(flushed.error());
    if (!try_consume(TokenType::kEnd))
      return std::unexpected(std::string(kUnsupportedPatternSyntax));
  }

  GlobPattern glob;
  glob.pattern_string = generate_pattern_string(parts, prefix_code_point);
  glob.pieces.emplace_back();
  for (const Part& part : parts) {
    glob.pieces.back() += part.value;
    if (part.wildcard) glob.pieces.emplace_back();
  }
  return glob;
}

std::expected<void, std::string> check_pattern_syntax(std::string_view pattern) {
  auto tokens = tokenize(pattern, TokenizePolicy::kStrict);
  if (!tokens) return std::unexpected(tokens.error());
  const std::vector<Token>& list = *tokens;
  for (std::size_t i = 0; i < list.size(); ++i) {
    TokenType type = list[i].type;
    bool plain =
        type == TokenType::kChar || type == TokenType::kEscapedChar || type == TokenType::kEnd;
    bool wildcard = type == TokenType::kAsterisk && i + 1 < list.size() &&
                    list[i + 1].type != TokenType::kAsterisk &&
                    list[i + 1].type != TokenType::kOtherModifier;
    if (!plain && !wildcard) return std::unexpected(std::string(kUnsupportedPatternSyntax));
  }
  return {};
}

bool GlobPattern::matches(std::string_view value) const {
  if (pieces.size() == 1) return value == pieces.front();
  const std::string& first = pieces.front();
  const std::string& last = pieces.back();
  if (value.size() < first.size() + last.size() || !value.starts_with(first) ||
      !value.ends_with(last)) {
    return false;
  }
  std::string_view middle = value.substr(first.size(), value.size() - first.size() - last.size());
  // Taking each inner text at its first place leaves the most room for the ones after it.
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    std::size_t at = middle.find(pieces[i]);
    if (at == std::string_view::npos) return false;
    middle.remove_prefix(at + pieces[i].size());
  }
  return true;
}

std::expected<bool, std::string> protocol_pattern_matches_a_special_scheme(
    std::string_view protocol) {
  auto component = compile_component(protocol, PatternComponent::kProtocol, false);
  if (!component) return std::unexpected(component.error());
  for (std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (component->matches(scheme)) return true;
  }
  return false;
}

}  // namespace orvik::url::detail
