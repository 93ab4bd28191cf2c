// The basic URL parser's state machine (https://url.spec.whatwg.org/#concept-basic-url-parser),
// one member function per state. It runs over the input's UTF-8 bytes: every delimiter the states
// look at is ASCII and every non-ASCII code point ends up percent-encoded byte by byte, so bytes
// serve where the standard speaks of code points; a buffer that the authority state rewinds over
// holds raw input bytes, so it rewinds by bytes too.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"
#include "platform/url/url_record.h"

namespace orvik::url::detail {

inline constexpr std::string_view kNoBase = "relative address without a base";
inline constexpr std::string_view kBadHost = "invalid host";
inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kCredentialsWithoutHost = "credentials without a host";
inline constexpr std::string_view kBadPort = "invalid port";
inline constexpr std::string_view kPortRange = "port out of range";

inline constexpr int kEof = -1;

enum class ParserState {
  kSchemeStart,
  kScheme,
  kNoScheme,
  kSpecialRelativeOrAuthority,
  kPathOrAuthority,
  kRelative,
  kRelativeSlash,
  kSpecialAuthoritySlashes,
  kSpecialAuthorityIgnoreSlashes,
  kAuthority,
  kHost,
  kPort,
  kFile,
  kFileSlash,
  kFileHost,
  kPathStart,
  kPath,
  kOpaquePath,
  kQuery,
  kFragment,
};

class UrlParserStateMachine {
 public:
  // The record's string is reserved once for what the href will most likely need: the input,
  // and for a relative reference the base, with room for a few percent-encoded bytes.
  UrlParserStateMachine(std::string_view input, const Url* base) : input_(input), base_(base) {
    url_.reserve(input.size() + (base != nullptr ? base->href().size() : 0) + 16);
  }

  // The path start state with a state override, on a URL record with no scheme and no host: how
  // URL patterns canonicalize a pathname text
  // (https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname).
  static std::string path_with_override(std::string_view input);

  std::expected<Url, std::string> run();

 private:
  std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
  int c() const {
    return pointer_ >= 0 && pointer_ < size() ? static_cast<unsigned char>(input_[pointer_]) : kEof;
  }
  std::string_view remaining() const {
    return pointer_ + 1 < size() ? input_.substr(static_cast<std::size_t>(pointer_ + 1))
                                 : std::string_view{};
  }
  std::string_view from_pointer() const {
    return pointer_ < size() ? input_.substr(static_cast<std::size_t>(pointer_))
                             : std::string_view{};
  }
  bool special() const { return special_; }

  // The byte at the pointer, which the state has found to be one it only appends, and the bytes
  // after it up to (not including) the first in stops. A state takes such a run at once and
  // leaves the pointer on its last byte, so the machine goes on exactly as byte by byte.
  std::string_view take_run(const ByteSet& stops) {
    std::size_t begin = static_cast<std::size_t>(pointer_), end = stops.find_in(input_, begin + 1);
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return input_.substr(begin, end - begin);
  }
  // The scheme, authority, host and port states append to their buffer every byte they do not
  // act on (the scheme states lower-cased), and empty it only as a whole: so their buffer is
  // always a stretch of the input, kept as a view of it. bytes are the ones right after the
  // buffer's end.
  void append_to_input_buffer(std::string_view bytes) {
    input_buffer_ = input_buffer_.empty() ? bytes
                                          : std::string_view(input_buffer_.data(),
                                                             input_buffer_.size() + bytes.size());
  }
  // The authority state's handling of its buffer at an "@", for the next bytes of the buffer.
  void append_credentials(std::string_view bytes);
  // The same for a state that percent-encodes what it appends: the run up to the first of the
  // run's delimiters goes to out, encoded by its set.
  [[gnu::always_inline]] void take_encoded_run(const EncodedRun& run, std::string& out) {
    pointer_ += static_cast<std::ptrdiff_t>(run.append(from_pointer(), out)) - 1;
  }
  void set_scheme(std::string_view scheme) {
    url_.set_scheme(scheme);
    special_ = is_special_scheme(url_.scheme());
  }
  bool fail(std::string_view why) {
    failure_ = why;
    return false;
  }
  // The standard's "set state to X and decrease pointer by 1": X sees the same byte again.
  void reconsume_in(ParserState state) {
    state_ = state;
    --pointer_;
  }
  void begin_query() {
    url_.begin_query();
    state_ = ParserState::kQuery;
  }
  void begin_fragment() {
    url_.begin_fragment();
    state_ = ParserState::kFragment;
  }

  bool step();

  // The states, one member function each (url_parser_authority_states.cc and
  // url_parser_path_states.cc).
  bool scheme_start_state();
  bool scheme_state();
  bool no_scheme_state();
  bool special_relative_or_authority_state();
  bool path_or_authority_state();
  void copy_base_authority();
  bool relative_state();
  bool relative_slash_state();
  bool special_authority_slashes_state();
  bool special_authority_ignore_slashes_state();
  bool authority_state();
  bool host_state();
  bool port_state();
  bool file_state();
  bool file_slash_state();
  bool file_host_state();
  bool path_start_state();
  bool path_state();
  void path_state_step();
  bool opaque_path_state();
  bool query_state();
  bool fragment_state();

  std::string_view input_;
  const Url* base_;
  UrlRecord url_;
  ParserState state_ = ParserState::kSchemeStart;
  std::string buffer_;
  std::string_view input_buffer_;  // the buffer of the scheme, authority, host and port states
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  bool state_override_ = false;
  bool special_ = false;
  std::ptrdiff_t pointer_ = 0;
  std::string_view failure_;
};

}  // namespace orvik::url::detail
