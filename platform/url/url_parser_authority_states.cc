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
constexpr ByteSet kSchemeBytes =
    ByteSet().with_range('a', 'z').with_range('A', 'Z').with_range('0', '9').with("+-.");
// take_run wants the bytes that end a run, so the scheme set is turned inside out: in "git+ssh:"
// the run ends at the ":".
constexpr ByteSet kNotSchemeBytes = kSchemeBytes.complement();

constexpr ByteSet kNotDigits = ByteSet().with_range('0', '9').complement();

// Where the authority and host states stop taking a run, for [special].
constexpr ByteSet kAuthorityStops[2] = {ByteSet().with("@/?#"), ByteSet().with("@/?#\\")};
// Brackets are stops so that the host state meets each one by itself and can switch
// inside_brackets_. ":" stops a run inside brackets too, but the state then only appends it:
// "[::1]" goes in as "[", ":", ":1" and "]".
constexpr ByteSet kHostStops[2] = {ByteSet().with(":/?#[]"), ByteSet().with(":/?#[]\\")};

}  // namespace

// https://url.spec.whatwg.org/#scheme-start-state
// The buffer of the scheme states is the input from its start, lower-cased: it is kept as a view
// of the input, and the record lower-cases the scheme as it writes it.
bool UrlParserStateMachine::scheme_start_state() {
  if (c() != kEof && is_ascii_alpha(static_cast<char>(c()))) {
    append_to_input_buffer(from_pointer().substr(0, 1));
    state_ = ParserState::kScheme;
  } else {
    reconsume_in(ParserState::kNoScheme);
  }
  return true;
}

// https://url.spec.whatwg.org/#scheme-state
bool UrlParserStateMachine::scheme_state() {
  int ch = c();
  if (ch != kEof && kSchemeBytes.contains(static_cast<unsigned char>(ch))) {
    append_to_input_buffer(take_run(kNotSchemeBytes));
    return true;
  }
  if (ch == ':') {
    // This has to come before the tests below, since it also sets what special() answers for the
    // new scheme.
    set_scheme(input_buffer_);
    input_buffer_ = {};
    // "file" is itself a special scheme, so it is tested first; otherwise "file:" with a file base
    // would take the branch below.
    if (url_.scheme_is("file")) {
      state_ = ParserState::kFile;
    } else if (special() && base_ != nullptr && url_.scheme_is(base_->scheme())) {
      // With an https base "https:x" may still be relative, which the next state decides; with an
      // http base it goes on as an absolute URL.
      state_ = ParserState::kSpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = ParserState::kSpecialAuthoritySlashes;
    } else if (remaining().starts_with('/')) {
      state_ = ParserState::kPathOrAuthority;
      // Steps onto the "/" seen by looking ahead; the machine's own advance then puts the next
      // state on the byte after it.
      ++pointer_;
    } else {
      url_.clear_path();
      url_.set_opaque_path();
      state_ = ParserState::kOpaquePath;
    }
    return true;
  }
  input_buffer_ = {};
  state_ = ParserState::kNoScheme;
  // What was scanned as a scheme, such as "foo" in "foo/bar", was none. From -1 the machine's
  // advance lands on byte 0, and the input is read again from there.
  pointer_ = -1;
  return true;
}

// https://url.spec.whatwg.org/#no-scheme-state
bool UrlParserStateMachine::no_scheme_state() {
  // The null test guards each use of base_ below. A base with an opaque path, such as "mailto:a",
  // can only take a fragment: "#x" resolves against it, "b" fails.
  if (base_ == nullptr || (base_->has_opaque_path() && c() != '#')) return fail(kNoBase);
  if (base_->has_opaque_path() && c() == '#') {
    set_scheme(base_->scheme());
    url_.set_path(base_->pathname_view());
    url_.set_opaque_path();
    if (auto q = base_->query()) url_.set_query(*q);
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
  // One "/" is already behind the pointer, so a "/" here is the second and opens an authority.
  if (c() == '/') {
    state_ = ParserState::kAuthority;
  } else {
    reconsume_in(ParserState::kPath);
  }
  return true;
}

void UrlParserStateMachine::copy_base_authority() { url_.copy_authority(*base_); }

// https://url.spec.whatwg.org/#relative-state
bool UrlParserStateMachine::relative_state() {
  // base_ is not null here: both states that lead here have tested it. The base's scheme also
  // settles special(), which the backslash test below reads.
  set_scheme(base_->scheme());
  int ch = c();
  if (ch == '/') {
    state_ = ParserState::kRelativeSlash;
  } else if (special() && ch == '\\') {
    state_ = ParserState::kRelativeSlash;
  } else {
    copy_base_authority();
    url_.set_path(base_->pathname_view());
    if (auto q = base_->query()) url_.set_query(*q);
    if (ch == '?') {
      begin_query();
    } else if (ch == '#') {
      begin_fragment();
    } else if (ch != kEof) {
      // The query goes first because shortening cuts the record's string at its end. With base
      // path "/a/b", query "q" and input "c", "/a/b?q" becomes "/a/b", then "/a", and the path
      // state adds the new segment.
      url_.reset_query();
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
    // After a single slash only the base's authority is kept; its path and query are not copied.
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
    // A second "@" shows that the one before it belonged to the credentials. In "a@b@host" the
    // first "@" stores "a", the second adds "%40" and "b", and the username becomes "a%40b".
    if (at_sign_seen_) append_credentials("%40");  // the buffer with "%40" in front
    at_sign_seen_ = true;
    append_credentials(input_buffer_);
    input_buffer_ = {};
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    if (at_sign_seen_ && input_buffer_.empty()) return fail(kCredentialsWithoutHost);
    pointer_ -= static_cast<std::ptrdiff_t>(input_buffer_.size()) + 1;
    input_buffer_ = {};
    state_ = ParserState::kHost;
  } else {
    append_to_input_buffer(take_run(kAuthorityStops[special()]));
  }
  return true;
}

// Code point by code point, the buffer goes to the username up to its first ":" (when no password
// token was seen before), which is dropped, and all after it to the password: so it goes in at
// most two spans, and in pieces just as well as whole.
void UrlParserStateMachine::append_credentials(std::string_view bytes) {
  // For "u:p:q" the username gets "u" and the password "p:q": only the first ":" separates. The
  // flag outlasts the call, so pieces after a later "@" go straight to the password.
  if (!password_token_seen_) {
    std::size_t colon = bytes.find(':');
    url_.append_username(bytes.substr(0, colon), kUserinfoSet);
    if (colon == std::string_view::npos) return;
    password_token_seen_ = true;
    bytes.remove_prefix(colon + 1);
  }
  url_.append_password(bytes, kUserinfoSet);
}

// https://url.spec.whatwg.org/#host-state
bool UrlParserStateMachine::host_state() {
  int ch = c();
  if (ch == ':' && !inside_brackets_) {
    if (input_buffer_.empty()) return fail(kEmptyHost);
    // The host is written straight into the record's string, so end_host must follow before a port
    // or path is added.
    if (!parse_host(input_buffer_, !special(), url_.begin_host())) return fail(kBadHost);
    url_.end_host();
    input_buffer_ = {};
    state_ = ParserState::kPort;
  } else if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    // Leaves the delimiter for the path start state, which has to see it.
    --pointer_;
    if (special() && input_buffer_.empty()) return fail(kEmptyHost);
    if (!parse_host(input_buffer_, !special(), url_.begin_host())) return fail(kBadHost);
    url_.end_host();
    input_buffer_ = {};
    state_ = ParserState::kPathStart;
  } else if (ch == '[' || ch == ']') {
    inside_brackets_ = ch == '[';
    append_to_input_buffer(from_pointer().substr(0, 1));
  } else {
    append_to_input_buffer(take_run(kHostStops[special()]));
  }
  return true;
}

// https://url.spec.whatwg.org/#port-state
bool UrlParserStateMachine::port_state() {
  int ch = c();
  if (ch != kEof && is_ascii_digit(static_cast<char>(ch))) {
    append_to_input_buffer(take_run(kNotDigits));
    return true;
  }
  if (ch == kEof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
    if (!input_buffer_.empty()) {
      std::uint32_t port = 0;
      for (char digit : input_buffer_) {
        port = port * 10 + static_cast<std::uint32_t>(digit - '0');
        // Checking after each digit keeps the sum from overflowing however long the run is: port
        // is at most 65535 before a step, so at most 655359 after it. Leading zeros do no harm:
        // "00080" is 80.
        if (port > 65535) return fail(kPortRange);
      }
      auto value = static_cast<std::uint16_t>(port);
      if (default_port(url_.scheme()) == value) {
        url_.set_port(std::nullopt);
      } else {
        url_.set_port(value);
      }
      input_buffer_ = {};
    }
    reconsume_in(ParserState::kPathStart);
    return true;
  }
  return fail(kBadPort);
}

}  // namespace orvik::url::detail
