// The basic URL parser's states from the scheme to the port: scheme, relative references and the
// authority (user information, host, port).
#include <optional>
#include <string>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url_parser_state_machine.h"

namespace orvik::url::detail {
namespace {

// What the scheme state appends to its buffer: ASCII alphanumerics, "+", "-" and ".".
constexpr bool is_scheme_code_point(char c) { return is_ascii_alphanumeric(c) || c == '+' || c == '-' || c == '.'; }

}  // namespace

// https://url.spec.whatwg.org/#scheme-start-state
bool UrlParserStateMachine::scheme_start_state() {
  if (c() != kEof && is_ascii_alpha(static_cast<char>(c()))) {
    buffer_.push_back(ascii_lower(static_cast<char>(c())));
    state_ = ParserState::kScheme;
  } else {
    reconsume_in(ParserState::kNoScheme);
  }
  return true;
}

// https://url.spec.whatwg.org/#scheme-state
bool UrlParserStateMachine::scheme_state() {
  int ch = c();
  if (ch != kEof && is_scheme_code_point(static_cast<char>(ch))) {
    for (char b : take_run([](char b) { return !is_scheme_code_point(b); })) buffer_.push_back(ascii_lower(b));
    return true;
  }
  if (ch == ':') {
    set_scheme(buffer_);
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = ParserState::kFile;
    } else if (special() && base_ != nullptr && base_->scheme() == url_.scheme) {
      state_ = ParserState::kSpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = ParserState::kSpecialAuthoritySlashes;
    } else if (remaining().starts_with('/')) {
      state_ = ParserState::kPathOrAuthority;
      ++pointer_;
    } else {
      url_.path.clear();
      url_.opaque_path = true;
      state_ = ParserState::kOpaquePath;
    }
    return true;
  }
  buffer_.clear();
  state_ = ParserState::kNoScheme;
  pointer_ = -1;
  return true;
}

// https://url.spec.whatwg.org/#no-scheme-state
bool UrlParserStateMachine::no_scheme_state() {
  if (base_ == nullptr || (base_->has_opaque_path() && c() != '#')) return fail(kNoBase);
  if (base_->has_opaque_path() && c() == '#') {
    set_scheme(base_->scheme());
    url_.path = base_->pathname_view();
    url_.opaque_path = true;
    if (auto q = base_->query()) url_.query = std::string(*q);
    begin_fragment();
  } else if (base_->scheme() != "file") {
    reconsume_in(ParserState::kRelative);
  } else {
    reconsume_in(ParserState::kFile);
  }
  return true;
}

// https://url.spec.whatwg.org/#special-relative-or-authority-state
bool UrlParserStateMachine::special_relative_or_authority_state() {
  if (c() == '/' && remaining().starts_with('/')) {
    state_ = ParserState::kSpecialAuthorityIgnoreSlashes;
    ++pointer_;
  } else {
    reconsume_in(ParserState::kRelative);
  }
  return true;
}

// https://url.spec.whatwg.org/#path-or-authority-state
bool UrlParserStateMachine::path_or_authority_state() {
  if (c() == '/') {
    state_ = ParserState::kAuthority;
  } else {
    reconsume_in(ParserState::kPath);
  }
  return true;
}

void UrlParserStateMachine::copy_base_authority() {
  url_.username = base_->username();
  url_.password = base_->password();
  if (auto host = base_->host()) url_.host = std::string(*host);
  url_.port = base_->port();
}

// https://url.spec.whatwg.org/#relative-state
bool UrlParserStateMachine::relative_state() {
  set_scheme(base_->scheme());
  int ch = c();
  if (ch == '/') {
    state_ = ParserState::kRelativeSlash;
  } else if (special() && ch == '\\') {
    state_ = ParserState::kRelativeSlash;
  } else {
    copy_base_authority();
    url_.path = base_->pathname_view();
    if (auto q = base_->query()) url_.query = std::string(*q);
    if (ch == '?') {
      begin_query();
    } else if (ch == '#') {
      begin_fragment();
    } else if (ch != kEof) {
      url_.query.reset();
      url_.shorten_path();
      reconsume_in(ParserState::kPath);
    }
  }
  return true;
}

// https://url.spec.whatwg.org/#relative-slash-state
bool UrlParserStateMachine::relative_slash_state() {
  int ch = c();
  if (special() && (ch == '/' || ch == '\\')) {
    state_ = ParserState::kSpecialAuthorityIgnoreSlashes;
  } else if (ch == '/') {
    state_ = ParserState::kAuthority;
  } else {
    copy_base_authority();
    reconsume_in(ParserState::kPath);
  }
  return true;
}

// https://url.spec.whatwg.org/#special-authority-slashes-state
bool UrlParserStateMachine::special_authority_slashes_state() {
  if (c() == '/' && remaining().starts_with('/')) {
    state_ = ParserState::kSpecialAuthorityIgnoreSlashes;
    ++pointer_;
  } else {
    reconsume_in(ParserState::kSpecialAuthorityIgnoreSlashes);
  }
  return true;
}

// https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
bool UrlParserStateMachine::special_authority_ignore_slashes_state() {
  if (c() != '/' && c() != '\\') {
    reconsume_in(ParserState::kAuthority);
  }
  return true;
}

// https://url.spec.whatwg.org/#authority-state
bool UrlParserStateMachine::authority_state() {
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
      percent_encode_byte(static_cast<unsigned char>(byte), kUserinfoSet, target);
    }
    buffer_.clear();
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    if (at_sign_seen_ && buffer_.empty()) return fail(kCredentialsWithoutHost);
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = ParserState::kHost;
  } else {
    bool is_special = special();
    buffer_ += take_run([is_special](char b) {
      return b == '@' || b == '/' || b == '?' || b == '#' || (is_special && b == '\\');
    });
  }
  return true;
}

// https://url.spec.whatwg.org/#host-state
bool UrlParserStateMachine::host_state() {
  int ch = c();
  if (ch == ':' && !inside_brackets_) {
    if (buffer_.empty()) return fail(kEmptyHost);
    if (!parse_host(buffer_, !special(), url_.host.emplace())) return fail(kBadHost);
    buffer_.clear();
    state_ = ParserState::kPort;
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    --pointer_;
    if (special() && buffer_.empty()) return fail(kEmptyHost);
    if (!parse_host(buffer_, !special(), url_.host.emplace())) return fail(kBadHost);
    buffer_.clear();
    state_ = ParserState::kPathStart;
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
bool UrlParserStateMachine::port_state() {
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
      if (default_port(url_.scheme) == value) {
        url_.port.reset();
      } else {
        url_.port = value;
      }
      buffer_.clear();
    }
    reconsume_in(ParserState::kPathStart);
    return true;
  }
  return fail(kBadPort);
}

}  // namespace orvik::url::detail
