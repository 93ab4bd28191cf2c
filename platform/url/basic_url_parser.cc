// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser), without a state
// override: the state machine runs over the input's UTF-8 bytes, one member function per state.
// Every delimiter the states look at is ASCII and every non-ASCII code point ends up
// percent-encoded byte by byte, so bytes serve where the standard speaks of code points; a buffer
// that the authority state rewinds over holds raw input bytes, so it rewinds by bytes too.
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"
#include "platform/url/url_record.h"

namespace orvik::url {
namespace {

using detail::ascii_lower;
using detail::is_ascii_alpha;
using detail::is_ascii_alphanumeric;
using detail::is_ascii_digit;
using detail::UrlRecord;

constexpr std::string_view kNoBase = "relative address without a base";
constexpr std::string_view kBadHost = "invalid host";
constexpr std::string_view kEmptyHost = "empty host";
constexpr std::string_view kCredentialsWithoutHost = "credentials without a host";
constexpr std::string_view kBadPort = "invalid port";
constexpr std::string_view kPortRange = "port out of range";

constexpr int kEof = -1;

enum class State {
  kSchemeStart, kScheme, kNoScheme, kSpecialRelativeOrAuthority, kPathOrAuthority, kRelative,
  kRelativeSlash, kSpecialAuthoritySlashes, kSpecialAuthorityIgnoreSlashes, kAuthority, kHost,
  kPort, kFile, kFileSlash, kFileHost, kPathStart, kPath, kOpaquePath, kQuery, kFragment,
};

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !detail::is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot_segment(std::string_view s) {
  auto lower = [](std::string_view a) {
    std::string out(a);
    for (char& ch : out) ch = ascii_lower(ch);
    return out;
  };
  if (s == "..") return true;
  if (s.size() != 4 && s.size() != 6) return false;
  std::string l = lower(s);
  return l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot_segment(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E'));
}

class Parser {
 public:
  Parser(std::string_view input, const Url* base) : input_(input), base_(base) {}

  // The path start state with a state override, on a URL record with no scheme and no host: how
  // URL patterns canonicalize a pathname text (https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname).
  static std::string path_with_override(std::string_view input) {
    Parser parser(input, nullptr);
    parser.state_override_ = true;
    parser.state_ = State::kPathStart;
    while (true) {
      parser.step();
      if (parser.pointer_ >= parser.size()) break;
      ++parser.pointer_;
    }
    return std::move(parser.url_.path);
  }

  std::expected<Url, std::string> run() {
    while (true) {
      if (!step()) return std::unexpected(std::string(failure_));
      if (pointer_ >= size()) break;
      ++pointer_;
    }
    return detail::UrlBuilder::serialize(url_);
  }

 private:
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  int c() const {
    return pointer_ >= 0 && pointer_ < size() ? static_cast<unsigned char>(input_[pointer_]) : kEof;
  }
  std::string_view remaining() const {
    return pointer_ + 1 < size() ? input_.substr(static_cast<std::size_t>(pointer_ + 1)) : std::string_view{};
  }
  std::string_view from_pointer() const {
    return pointer_ < size() ? input_.substr(static_cast<std::size_t>(pointer_)) : std::string_view{};
  }
  bool special() const { return special_; }

  // The byte at the pointer, which the state has found to be one it only appends, and the bytes
  // after it up to (not including) the first that stop() accepts. A state takes such a run at once
  // and leaves the pointer on its last byte, so the machine goes on exactly as byte by byte.
  template <typename Stop>
  std::string_view take_run(Stop stop) {
    std::size_t begin = static_cast<std::size_t>(pointer_), end = begin + 1;
    while (end < input_.size() && !stop(input_[end])) ++end;
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return input_.substr(begin, end - begin);
  }
  void set_scheme(std::string_view scheme) {
    url_.scheme = scheme;
    special_ = detail::is_special_scheme(url_.scheme);
  }
  bool fail(std::string_view why) {
    failure_ = why;
    return false;
  }

  bool step() {
    switch (state_) {
      case State::kSchemeStart: return scheme_start_state();
      case State::kScheme: return scheme_state();
      case State::kNoScheme: return no_scheme_state();
      case State::kSpecialRelativeOrAuthority: return special_relative_or_authority_state();
      case State::kPathOrAuthority: return path_or_authority_state();
      case State::kRelative: return relative_state();
      case State::kRelativeSlash: return relative_slash_state();
      case State::kSpecialAuthoritySlashes: return special_authority_slashes_state();
      case State::kSpecialAuthorityIgnoreSlashes: return special_authority_ignore_slashes_state();
      case State::kAuthority: return authority_state();
      case State::kHost: return host_state();
      case State::kPort: return port_state();
      case State::kFile: return file_state();
      case State::kFileSlash: return file_slash_state();
      case State::kFileHost: return file_host_state();
      case State::kPathStart: return path_start_state();
      case State::kPath: return path_state();
      case State::kOpaquePath: return opaque_path_state();
      case State::kQuery: return query_state();
      case State::kFragment: return fragment_state();
    }
    return true;
  }

  // https://url.spec.whatwg.org/#scheme-start-state
  bool scheme_start_state() {
    if (c() != kEof && is_ascii_alpha(static_cast<char>(c()))) {
      buffer_.push_back(ascii_lower(static_cast<char>(c())));
      state_ = State::kScheme;
    } else {
      state_ = State::kNoScheme;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#scheme-state
  bool scheme_state() {
    int ch = c();
    if (ch != kEof && (is_ascii_alphanumeric(static_cast<char>(ch)) || ch == '+' || ch == '-' || ch == '.')) {
      buffer_.push_back(ascii_lower(static_cast<char>(ch)));
      return true;
    }
    if (ch == ':') {
      set_scheme(buffer_);
      buffer_.clear();
      if (url_.scheme == "file") {
        state_ = State::kFile;
      } else if (special() && base_ != nullptr && base_->scheme() == url_.scheme) {
        state_ = State::kSpecialRelativeOrAuthority;
      } else if (special()) {
        state_ = State::kSpecialAuthoritySlashes;
      } else if (remaining().starts_with('/')) {
        state_ = State::kPathOrAuthority;
        ++pointer_;
      } else {
        url_.path.clear();
        url_.opaque_path = true;
        state_ = State::kOpaquePath;
      }
      return true;
    }
    buffer_.clear();
    state_ = State::kNoScheme;
    pointer_ = -1;
    return true;
  }

  // https://url.spec.whatwg.org/#no-scheme-state
  bool no_scheme_state() {
    if (base_ == nullptr || (base_->has_opaque_path() && c() != '#')) return fail(kNoBase);
    if (base_->has_opaque_path() && c() == '#') {
      set_scheme(base_->scheme());
      url_.path = base_->pathname_view();
      url_.opaque_path = true;
      if (auto q = base_->query()) url_.query = std::string(*q);
      url_.fragment = std::string();
      state_ = State::kFragment;
    } else if (base_->scheme() != "file") {
      state_ = State::kRelative;
      --pointer_;
    } else {
      state_ = State::kFile;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#special-relative-or-authority-state
  bool special_relative_or_authority_state() {
    if (c() == '/' && remaining().starts_with('/')) {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
      ++pointer_;
    } else {
      state_ = State::kRelative;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#path-or-authority-state
  bool path_or_authority_state() {
    if (c() == '/') {
      state_ = State::kAuthority;
    } else {
      state_ = State::kPath;
      --pointer_;
    }
    return true;
  }

  void copy_base_authority() {
    url_.username = base_->username();
    url_.password = base_->password();
    if (auto host = base_->host()) url_.host = std::string(*host);
    url_.port = base_->port();
  }

  // https://url.spec.whatwg.org/#relative-state
  bool relative_state() {
    set_scheme(base_->scheme());
    int ch = c();
    if (ch == '/') {
      state_ = State::kRelativeSlash;
    } else if (special() && ch == '\\') {
      state_ = State::kRelativeSlash;
    } else {
      copy_base_authority();
      url_.path = base_->pathname_view();
      if (auto q = base_->query()) url_.query = std::string(*q);
      if (ch == '?') {
        url_.query = std::string();
        state_ = State::kQuery;
      } else if (ch == '#') {
        url_.fragment = std::string();
        state_ = State::kFragment;
      } else if (ch != kEof) {
        url_.query.reset();
        url_.shorten_path();
        state_ = State::kPath;
        --pointer_;
      }
    }
    return true;
  }

  // https://url.spec.whatwg.org/#relative-slash-state
  bool relative_slash_state() {
    int ch = c();
    if (special() && (ch == '/' || ch == '\\')) {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
    } else if (ch == '/') {
      state_ = State::kAuthority;
    } else {
      copy_base_authority();
      state_ = State::kPath;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#special-authority-slashes-state
  bool special_authority_slashes_state() {
    if (c() == '/' && remaining().starts_with('/')) {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
      ++pointer_;
    } else {
      state_ = State::kSpecialAuthorityIgnoreSlashes;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
  bool special_authority_ignore_slashes_state() {
    if (c() != '/' && c() != '\\') {
      state_ = State::kAuthority;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#authority-state
  bool authority_state() {
    int ch = c();
    if (ch == '@') {
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      for (char byte : buffer_) {
        if (byte == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        std::string& target = password_token_seen_ ? url_.password : url_.username;
        detail::percent_encode_byte(static_cast<unsigned char>(byte), detail::kUserinfoSet, target);
      }
      buffer_.clear();
    } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
      if (at_sign_seen_ && buffer_.empty()) return fail(kCredentialsWithoutHost);
      pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::kHost;
    } else {
      bool is_special = special();
      buffer_ += take_run([is_special](char b) {
        return b == '@' || b == '/' || b == '?' || b == '#' || (is_special && b == '\\');
      });
    }
    return true;
  }

  // https://url.spec.whatwg.org/#host-state
  bool host_state() {
    int ch = c();
    if (ch == ':' && !inside_brackets_) {
      if (buffer_.empty()) return fail(kEmptyHost);
      std::optional<std::string> host = detail::parse_host(buffer_, !special());
      if (!host) return fail(kBadHost);
      url_.host = std::move(*host);
      buffer_.clear();
      state_ = State::kPort;
    } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
      --pointer_;
      if (special() && buffer_.empty()) return fail(kEmptyHost);
      std::optional<std::string> host = detail::parse_host(buffer_, !special());
      if (!host) return fail(kBadHost);
      url_.host = std::move(*host);
      buffer_.clear();
      state_ = State::kPathStart;
    } else if (ch == '[' || ch == ']') {
      inside_brackets_ = ch == '[';
      buffer_.push_back(static_cast<char>(ch));
    } else {
      bool is_special = special();
      buffer_ += take_run([is_special](char b) {
        return b == ':' || b == '/' || b == '?' || b == '#' || b == '[' || b == ']' || (is_special && b == '\\');
      });
    }
    return true;
  }

  // https://url.spec.whatwg.org/#port-state
  bool port_state() {
    int ch = c();
    if (ch != kEof && is_ascii_digit(static_cast<char>(ch))) {
      buffer_.push_back(static_cast<char>(ch));
      return true;
    }
    if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
      if (!buffer_.empty()) {
        std::uint32_t port = 0;
        for (char digit : buffer_) {
          port = port * 10 + static_cast<std::uint32_t>(digit - '0');
          if (port > 65535) return fail(kPortRange);
        }
        auto value = static_cast<std::uint16_t>(port);
        if (detail::default_port(url_.scheme) == value) {
          url_.port.reset();
        } else {
          url_.port = value;
        }
        buffer_.clear();
      }
      state_ = State::kPathStart;
      --pointer_;
      return true;
    }
    return fail(kBadPort);
  }

  // https://url.spec.whatwg.org/#file-state
  bool file_state() {
    set_scheme("file");
    url_.host = std::string();
    int ch = c();
    if (ch == '/' || ch == '\\') {
      state_ = State::kFileSlash;
    } else if (base_ != nullptr && base_->scheme() == "file") {
      url_.host = std::string(base_->host().value_or(""));
      url_.path = base_->pathname_view();
      if (auto q = base_->query()) url_.query = std::string(*q);
      if (ch == '?') {
        url_.query = std::string();
        state_ = State::kQuery;
      } else if (ch == '#') {
        url_.fragment = std::string();
        state_ = State::kFragment;
      } else if (ch != kEof) {
        url_.query.reset();
        if (!starts_with_windows_drive_letter(from_pointer())) {
          url_.shorten_path();
        } else {
          url_.path.clear();
        }
        state_ = State::kPath;
        --pointer_;
      }
    } else {
      state_ = State::kPath;
      --pointer_;
    }
    return true;
  }

  // https://url.spec.whatwg.org/#file-slash-state
  bool file_slash_state() {
    int ch = c();
    if (ch == '/' || ch == '\\') {
      state_ = State::kFileHost;
      return true;
    }
    if (base_ != nullptr && base_->scheme() == "file") {
      url_.host = std::string(base_->host().value_or(""));
      UrlRecord base_path;
      base_path.path = base_->pathname_view();
      if (!starts_with_windows_drive_letter(from_pointer()) && !base_path.path.empty() &&
          detail::is_normalized_windows_drive_letter(base_path.first_segment())) {
        url_.append_segment(base_path.first_segment());
      }
    }
    state_ = State::kPath;
    --pointer_;
    return true;
  }

  // https://url.spec.whatwg.org/#file-host-state
  bool file_host_state() {
    int ch = c();
    if (ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
      --pointer_;
      if (detail::is_windows_drive_letter(buffer_)) {
        // The buffer stays: the path state takes it as the first segment.
        state_ = State::kPath;
      } else if (buffer_.empty()) {
        url_.host = std::string();
        state_ = State::kPathStart;
      } else {
        std::optional<std::string> host = detail::parse_host(buffer_, !special());
        if (!host) return fail(kBadHost);
        if (*host == "localhost") host->clear();
        url_.host = std::move(*host);
        buffer_.clear();
        state_ = State::kPathStart;
      }
    } else {
      buffer_.push_back(static_cast<char>(ch));
    }
    return true;
  }

  // https://url.spec.whatwg.org/#path-start-state
  bool path_start_state() {
    int ch = c();
    if (special()) {
      state_ = State::kPath;
      if (ch != '/' && ch != '\\') --pointer_;
    } else if (!state_override_ && ch == '?') {
      url_.query = std::string();
      state_ = State::kQuery;
    } else if (!state_override_ && ch == '#') {
      url_.fragment = std::string();
      state_ = State::kFragment;
    } else if (ch != kEof) {
      state_ = State::kPath;
      if (ch != '/') --pointer_;
    } else if (state_override_ && !url_.host) {
      url_.append_segment("");
    }
    return true;
  }

  // https://url.spec.whatwg.org/#path-state
  bool path_state() {
    int ch = c();
    bool slash = ch == '/' || (special() && ch == '\\');
    if (ch == kEof || slash || (!state_override_ && (ch == '?' || ch == '#'))) {
      if (is_double_dot_segment(buffer_)) {
        url_.shorten_path();
        if (!slash) url_.append_segment("");
      } else if (is_single_dot_segment(buffer_)) {
        if (!slash) url_.append_segment("");
      } else {
        if (url_.scheme == "file" && url_.path.empty() && detail::is_windows_drive_letter(buffer_)) {
          buffer_[1] = ':';
        }
        url_.append_segment(buffer_);
      }
      buffer_.clear();
      if (ch == '?') {
        url_.query = std::string();
        state_ = State::kQuery;
      }
      if (ch == '#') {
        url_.fragment = std::string();
        state_ = State::kFragment;
      }
    } else {
      bool is_special = special(), plain_delimiters = !state_override_;
      detail::percent_encode(take_run([is_special, plain_delimiters](char b) {
                               return b == '/' || (is_special && b == '\\') ||
                                      (plain_delimiters && (b == '?' || b == '#'));
                             }),
                             detail::kPathSet, buffer_);
    }
    return true;
  }

  // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
  bool opaque_path_state() {
    int ch = c();
    if (ch == '?') {
      url_.query = std::string();
      state_ = State::kQuery;
    } else if (ch == '#') {
      url_.fragment = std::string();
      state_ = State::kFragment;
    } else if (ch != kEof) {
      detail::percent_encode_byte(static_cast<unsigned char>(ch), detail::kC0ControlSet, url_.path);
    }
    return true;
  }

  // https://url.spec.whatwg.org/#query-state
  // Only UTF-8 is used, so the buffer is encoded as it grows rather than at its end.
  bool query_state() {
    int ch = c();
    if (ch == '#') {
      url_.fragment = std::string();
      state_ = State::kFragment;
    } else if (ch != kEof) {
      const detail::EncodeSet& set = special() ? detail::kSpecialQuerySet : detail::kQuerySet;
      detail::percent_encode(take_run([](char b) { return b == '#'; }), set, *url_.query);
    }
    return true;
  }

  // https://url.spec.whatwg.org/#fragment-state
  bool fragment_state() {
    int ch = c();
    if (ch != kEof) {
      detail::percent_encode(take_run([](char) { return false; }), detail::kFragmentSet, *url_.fragment);
    }
    return true;
  }

  std::string_view input_;
  const Url* base_;
  UrlRecord url_;
  State state_ = State::kSchemeStart;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  bool state_override_ = false;
  bool special_ = false;
  std::ptrdiff_t pointer_ = 0;
  std::string_view failure_;
};

// Leading and trailing C0 controls and spaces go, then every tab and newline; ill-formed UTF-8
// becomes U+FFFD, as it would have on its way into a string of code points.
std::string_view clean_input(std::string_view input, std::string& storage) {
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  bool has_tab_or_newline = false, ascii = true;
  for (char ch : input) {
    has_tab_or_newline |= ch == '\t' || ch == '\n' || ch == '\r';
    ascii &= static_cast<unsigned char>(ch) < 0x80;
  }
  bool valid = ascii || detail::is_valid_utf8(input);
  if (!has_tab_or_newline && valid) return input;
  std::string stripped;
  stripped.reserve(input.size());
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') stripped.push_back(ch);
  }
  storage = valid ? std::move(stripped) : detail::replace_invalid_utf8(stripped);
  return storage;
}

}  // namespace

namespace detail {

std::string parse_path_with_override(std::string_view input) {
  std::string stripped;
  stripped.reserve(input.size());
  for (char ch : input) {
    if (ch != '\t' && ch != '\n' && ch != '\r') stripped.push_back(ch);
  }
  if (!is_valid_utf8(stripped)) stripped = replace_invalid_utf8(stripped);
  return Parser::path_with_override(stripped);
}

}  // namespace detail

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  std::string storage;
  std::string_view cleaned = clean_input(input, storage);
  return Parser(cleaned, base).run();
}

}  // namespace orvik::url
