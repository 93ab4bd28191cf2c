// The basic URL parser without a state override
// (https://url.spec.whatwg.org/#concept-basic-url-parser): the input's clean-up, the state
// machine's loop and the entry points.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"
#include "platform/url/url_parser_state_machine.h"
#include "platform/url/url_record.h"

namespace orvik::url {
namespace detail {
namespace {

// Whether any byte is below 0x20 or above 0x7F, read eight at a time. For a word w whose bytes
// are all below 0x80, w - 0x20 in every byte has a top bit set if and only if some byte is below
// 0x20: without one no byte borrows and each stays below 0x60; with one, the lowest such byte
// wraps to 0xE0 or more, since no byte below it borrows. OR-ing in w itself adds the bytes of
// 0x80 and above, so the test is exact.
bool has_control_or_non_ascii(std::string_view s) {
  constexpr std::uint64_t kEvery = 0x0101010101010101, kTopBits = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (((w - 0x20 * kEvery) | w) & kTopBits) return true;
  }
  for (; i < s.size(); ++i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b >= 0x80) return true;
  }
  return false;
}

// Leading and trailing C0 controls and spaces go, then every tab and newline; ill-formed UTF-8
// becomes U+FFFD, as it would have on its way into a string of code points.
std::string_view clean_input(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
    input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  // Printable ASCII and spaces only: no tab or newline to remove and nothing ill-formed, which is
  // what the loop below would find too.
  if (!has_control_or_non_ascii(input)) return input;
  bool has_tab_or_newline = false, ascii = true;
  for (char ch : input) {
    has_tab_or_newline |= ch == '\t' || ch == '\n' || ch == '\r';
    ascii &= static_cast<unsigned char>(ch) < 0x80;
  }
  bool valid = ascii || is_valid_utf8(input);
  if (!has_tab_or_newline && valid) return input;
  std::string stripped;
  stripped.reserve(input.size());
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') stripped.push_back(ch);
  }
  storage = valid ? std::move(stripped) : replace_invalid_utf8(stripped);
  return storage;
}

}  // namespace

// The path start state with a state override, on a URL record with no scheme and no host: how
// URL patterns canonicalize a pathname text
// (https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname).
std::string UrlParserStateMachine::path_with_override(std::string_view input) {
  UrlParserStateMachine parser(input, nullptr);
  parser.state_override_ = true;
  parser.state_ = ParserState::kPathStart;
  while (true) {
    parser.step();
    if (parser.pointer_ >= parser.size()) break;
    ++parser.pointer_;
  }
  return std::string(parser.url_.path());
}

std::expected<Url, std::string> UrlParserStateMachine::run() {
  while (true) {
    if (!step()) return std::unexpected(std::string(failure_));
    if (pointer_ >= size()) break;
    ++pointer_;
  }
  return UrlBuilder::finish(std::move(url_), special_);
}

bool UrlParserStateMachine::step() {
  switch (state_) {
    case ParserState::kSchemeStart:
      return scheme_start_state();
    case ParserState::kScheme:
      return scheme_state();
    case ParserState::kNoScheme:
      return no_scheme_state();
    case ParserState::kSpecialRelativeOrAuthority:
      return special_relative_or_authority_state();
    case ParserState::kPathOrAuthority:
      return path_or_authority_state();
    case ParserState::kRelative:
      return relative_state();
    case ParserState::kRelativeSlash:
      return relative_slash_state();
    case ParserState::kSpecialAuthoritySlashes:
      return special_authority_slashes_state();
    case ParserState::kSpecialAuthorityIgnoreSlashes:
      return special_authority_ignore_slashes_state();
    case ParserState::kAuthority:
      return authority_state();
    case ParserState::kHost:
      return host_state();
    case ParserState::kPort:
      return port_state();
    case ParserState::kFile:
      return file_state();
    case ParserState::kFileSlash:
      return file_slash_state();
    case ParserState::kFileHost:
      return file_host_state();
    case ParserState::kPathStart:
      return path_start_state();
    case ParserState::kPath:
      return path_state();
    case ParserState::kOpaquePath:
      return opaque_path_state();
    case ParserState::kQuery:
      return query_state();
    case ParserState::kFragment:
      return fragment_state();
  }
  return true;
}

std::string parse_path_with_override(std::string_view input) {
  std::string stripped;
  stripped.reserve(input.size());
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') stripped.push_back(ch);
  }
  if (!is_valid_utf8(stripped)) stripped = replace_invalid_utf8(stripped);
  return UrlParserStateMachine::path_with_override(stripped);
}

}  // namespace detail

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  std::string storage;
  std::string_view cleaned = detail::clean_input(input, storage);
  return detail::UrlParserStateMachine(cleaned, base).run();
}

}  // namespace orvik::url
