// The basic URL parser's states of file URLs and of the path, query and fragment.
#include <optional>
#include <string>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url_parser_state_machine.h"

namespace orvik::url::detail {
namespace {

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char third = s[2];
  return third == '/' || third == '\\' || third == '?' || third == '#';
}

// https://url.spec.whatwg.org/#single-dot-path-segment
constexpr bool is_single_dot_segment(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] == 'e' || s[2] == 'E'));
}

// https://url.spec.whatwg.org/#double-dot-path-segment: "..", ".%2e", "%2e." or "%2e%2e", ASCII
// case-insensitively, which is two single-dot segments one after the other.
constexpr bool is_double_dot_segment(std::string_view s) {
  switch (s.size()) {
    case 2:
      return s == "..";
    case 4:
      return (s[0] == '.' && is_single_dot_segment(s.substr(1))) ||
             (is_single_dot_segment(s.substr(0, 3)) && s[3] == '.');
    case 6:
      return is_single_dot_segment(s.substr(0, 3)) && is_single_dot_segment(s.substr(3));
    default:
      return false;
  }
}

// The path state's runs: a segment ends at "/", in a special URL at "\" too, and without a state
// override at "?" and "#"; indexed by [special][no state override].
constexpr EncodedRun kPathRuns[2][2] = {
    {EncodedRun(kPathSet, "/"), EncodedRun(kPathSet, "/?#")},
    {EncodedRun(kPathSet, "/\\"), EncodedRun(kPathSet, "/\\?#")},
};
constexpr EncodedRun kOpaquePathRun(kC0ControlSet, "?#");
constexpr EncodedRun kQueryRun(kQuerySet, "#");
constexpr EncodedRun kSpecialQueryRun(kSpecialQuerySet, "#");
constexpr EncodedRun kFragmentRun(kFragmentSet, "");

}  // namespace

// https://url.spec.whatwg.org/#file-state
bool UrlParserStateMachine::file_state() {
  set_scheme("file");
  url_.set_host("");
  int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = ParserState::kFileSlash;
  } else if (base_ != nullptr && base_->scheme() == "file") {
    url_.set_host(base_->host().value_or(""));
    url_.set_path(base_->pathname_view());
    if (auto q = base_->query()) url_.set_query(*q);
    if (ch == '?') {
      begin_query();
    } else if (ch == '#') {
      begin_fragment();
    } else if (ch != kEof) {
      url_.reset_query();
      if (!starts_with_windows_drive_letter(from_pointer())) {
        url_.shorten_path();
      } else {
        url_.clear_path();
      }
      reconsume_in(ParserState::kPath);
    }
  } else {
    reconsume_in(ParserState::kPath);
  }
  return true;
}

// https://url.spec.whatwg.org/#file-slash-state
bool UrlParserStateMachine::file_slash_state() {
  int ch = c();
  if (ch == '/' || ch == '\\') {
    state_ = ParserState::kFileHost;
    return true;
  }
  if (base_ != nullptr && base_->scheme() == "file") {
    url_.set_host(base_->host().value_or(""));
    std::string_view base_path = base_->pathname_view();
    if (!starts_with_windows_drive_letter(from_pointer()) && !base_path.empty() &&
        is_normalized_windows_drive_letter(first_segment(base_path))) {
      url_.append_segment(first_segment(base_path));
    }
  }
  reconsume_in(ParserState::kPath);
  return true;
}

// https://url.spec.whatwg.org/#file-host-state
bool UrlParserStateMachine::file_host_state() {
  int ch = c();
  if (ch == kEof || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
      // The buffer stays: the path state takes it as the first segment.
      url_.path_buffer().append(buffer_);
      buffer_.clear();
      state_ = ParserState::kPath;
    } else if (buffer_.empty()) {
      url_.set_host("");
      state_ = ParserState::kPathStart;
    } else {
      std::string& host = url_.begin_host();
      std::size_t start = host.size();
      if (!parse_host(buffer_, !special(), host)) return fail(kBadHost);
      if (std::string_view(host).substr(start) == "localhost") host.resize(start);
      url_.end_host();
      buffer_.clear();
      state_ = ParserState::kPathStart;
    }
  } else {
    buffer_.push_back(static_cast<char>(ch));
  }
  return true;
}

// https://url.spec.whatwg.org/#path-start-state
bool UrlParserStateMachine::path_start_state() {
  int ch = c();
  if (special()) {
    state_ = ParserState::kPath;
    if (ch != '/' && ch != '\\') --pointer_;
  } else if (!state_override_ && ch == '?') {
    begin_query();
  } else if (!state_override_ && ch == '#') {
    begin_fragment();
  } else if (ch != kEof) {
    state_ = ParserState::kPath;
    if (ch != '/') --pointer_;
  } else if (state_override_ && !url_.has_host()) {
    url_.append_segment("");
  }
  return true;
}

// The path state stays the state from one byte to the next until a "?", a "#" or the input's
// end, so its steps follow one another here, as the machine's loop (run) would take them, rather
// than going back to that loop after every segment and every "/".
bool UrlParserStateMachine::path_state() {
  while (true) {
    path_state_step();
    if (state_ != ParserState::kPath || pointer_ >= size()) return true;
    ++pointer_;
  }
}

// https://url.spec.whatwg.org/#path-state
// The buffer is the record's path buffer (url_record.h): a segment is encoded where it will
// stay, and a dot segment is taken out again, instead of copying every segment once more.
void UrlParserStateMachine::path_state_step() {
  int ch = c();
  bool slash = ch == '/' || (special() && ch == '\\');
  if (ch == kEof || slash || (!state_override_ && (ch == '?' || ch == '#'))) {
    std::string_view buffer = url_.path_buffer_view();
    if (is_double_dot_segment(buffer)) {
      url_.drop_path_buffer();
      url_.shorten_path();
      if (!slash) url_.append_segment("");
    } else if (is_single_dot_segment(buffer)) {
      url_.drop_path_buffer();
      if (!slash) url_.append_segment("");
    } else {
      if (url_.scheme_is("file") && url_.path_empty() && is_windows_drive_letter(buffer)) {
        url_.set_path_buffer_byte(1, ':');
      }
      url_.keep_path_buffer();
    }
    if (ch == '?') {
      begin_query();
    }
    if (ch == '#') {
      begin_fragment();
    }
  } else {
    take_encoded_run(kPathRuns[special()][!state_override_], url_.path_buffer());
  }
}

// https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
bool UrlParserStateMachine::opaque_path_state() {
  int ch = c();
  if (ch == '?') {
    begin_query();
  } else if (ch == '#') {
    begin_fragment();
  } else if (ch != kEof) {
    take_encoded_run(kOpaquePathRun, url_.opaque_path_for_append());
  }
  return true;
}

// https://url.spec.whatwg.org/#query-state
// Only UTF-8 is used, so the buffer is encoded as it grows rather than at its end.
bool UrlParserStateMachine::query_state() {
  int ch = c();
  if (ch == '#') {
    begin_fragment();
  } else if (ch != kEof) {
    take_encoded_run(special() ? kSpecialQueryRun : kQueryRun, url_.query_for_append());
  }
  return true;
}

// https://url.spec.whatwg.org/#fragment-state
bool UrlParserStateMachine::fragment_state() {
  int ch = c();
  if (ch != kEof) {
    take_encoded_run(kFragmentRun, url_.fragment_for_append());
  }
  return true;
}

}  // namespace orvik::url::detail
