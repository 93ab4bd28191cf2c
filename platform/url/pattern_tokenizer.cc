// Tokenizing of URL pattern strings, step by step as the standard's tokenizer.
#include "platform/url/pattern_tokenizer.h"

#include "platform/url/percent_encoding.h"

namespace orvik::url::detail {
namespace {

// Splits a pattern string into tokens in one left-to-right pass. run() decodes the code point at
// index_, the start of the current token, and chooses a branch by it; name() and regexp() then
// scan further ahead. Every branch either adds a token, which moves index_ forward, or ends the
// run with an error. Token values are views into the input, so the input's storage must outlive
// the returned tokens.
constexpr std::string_view kTokenizingError = "invalid pattern syntax";

// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
// ASCII follows the ECMAScript identifier rules exactly. Every code point beyond ASCII is taken as
// a name code point: a name is refused wherever it appears in a pattern here, so this can only
// turn an input the standard refuses for another reason into one refused as a name.
bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp >= 0x80) return true;
  auto c = static_cast<char>(cp);
  if (is_ascii_alpha(c) || c == '$' || c == '_') return true;
  return !first && is_ascii_digit(c);
}

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  // Meant for one call per object, since it starts from the members' initial state and moves
  // tokens_ out at the end.
  std::expected<std::vector<Token>, std::string> run() {
    while (index_ < input_.size()) {
      seek_and_get_next_code_point(index_);
      if (code_point_ == '*') {
        add_token_with_default_position_and_length(TokenType::kAsterisk);
        continue;
      }
      if (code_point_ == '+' || code_point_ == '?') {
        add_token_with_default_position_and_length(TokenType::kOtherModifier);
        continue;
      }
      if (code_point_ == '\\') {
        if (next_index_ >= input_.size()) {
          // A lone backslash at the end has nothing to escape. Under the lenient policy it becomes
          // a kInvalidChar token whose value is the backslash itself.
          if (!process_tokenizing_error(next_index_, index_))
            return std::unexpected(std::string(kTokenizingError));
          continue;
        }
        std::size_t escaped_index = next_index_;
        get_next_code_point();
        // The value leaves out the backslash while the token's index still points at it: for "\*"
        // at offset 0 the index is 0 and the value is "*".
        add_token_with_default_length(TokenType::kEscapedChar, next_index_, escaped_index);
        continue;
      }
      if (code_point_ == '{') {
        add_token_with_default_position_and_length(TokenType::kOpen);
        continue;
      }
      if (code_point_ == '}') {
        add_token_with_default_position_and_length(TokenType::kClose);
        continue;
      }
      if (code_point_ == ':') {
        if (!name()) return std::unexpected(std::string(kTokenizingError));
        continue;
      }
      if (code_point_ == '(') {
        if (!regexp()) return std::unexpected(std::string(kTokenizingError));
        continue;
      }
      add_token_with_default_position_and_length(TokenType::kChar);
    }
    // The input is used up here, so this token has an empty value and an index equal to the
    // input's size. Empty input yields this token alone.
    add_token_with_default_length(TokenType::kEnd, index_, index_);
    return std::move(tokens_);
  }

 private:
  bool name() {
    std::size_t name_position = next_index_;
    std::size_t name_start = name_position;
    while (name_position < input_.size()) {
      seek_and_get_next_code_point(name_position);
      // On a break next_index_ is already past the rejected code point, so the end of the name is
      // kept in name_position. For ":id/" it stops at 3 and the value is "id".
      if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
      name_position = next_index_;
    }
    // No name follows the colon, as in ":80". The lenient policy then makes ":" a kInvalidChar
    // token and run() goes on at "8".
    if (name_position <= name_start) return process_tokenizing_error(name_start, index_);
    add_token_with_default_length(TokenType::kName, name_position, name_start);
    return true;
  }

  bool regexp() {
    int depth = 1;
    std::size_t regexp_position = next_index_;
    std::size_t regexp_start = regexp_position;
    while (regexp_position < input_.size()) {
      seek_and_get_next_code_point(regexp_position);
      // A leading "?" is refused only right after the opening parenthesis; further in it is
      // ordinary text of the expression.
      if (code_point_ >= 0x80 || (regexp_position == regexp_start && code_point_ == '?')) {
        return process_tokenizing_error(regexp_start, index_);
      }
      if (code_point_ == '\\') {
        if (next_index_ >= input_.size()) return process_tokenizing_error(regexp_start, index_);
        get_next_code_point();
        if (code_point_ >= 0x80) return process_tokenizing_error(regexp_start, index_);
        regexp_position = next_index_;
        continue;
      }
      if (code_point_ == ')') {
        if (--depth == 0) {
          regexp_position = next_index_;
          break;
        }
      } else if (code_point_ == '(') {
        ++depth;
        // A nested parenthesis must be followed by "?", so "(a(?:b))" passes and "(a(b))" is an
        // error. The position is then put back so that the loop reads the "?" itself.
        if (next_index_ >= input_.size()) return process_tokenizing_error(regexp_start, index_);
        std::size_t temporary_position = next_index_;
        get_next_code_point();
        if (code_point_ != '?') return process_tokenizing_error(regexp_start, index_);
        next_index_ = temporary_position;
      }
      regexp_position = next_index_;
    }
    if (depth != 0) return process_tokenizing_error(regexp_start, index_);
    // regexp_position is past the closing parenthesis, hence the 1 taken off: "(ab)" gives 4 - 1 -
    // 1 = 2, and "()" gives 0, an error.
    std::size_t regexp_length = regexp_position - regexp_start - 1;
    if (regexp_length == 0) return process_tokenizing_error(regexp_start, index_);
    add_token(TokenType::kRegexp, regexp_position, regexp_start, regexp_length);
    return true;
  }

  // https://urlpattern.spec.whatwg.org/#get-the-next-code-point
  void get_next_code_point() {
    // Callers check that next_index_ is inside the input before they get here, as this byte is
    // read without a test.
    auto b = static_cast<unsigned char>(input_[next_index_]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < n && next_index_ + k < input_.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(input_[next_index_ + k]) & 0x3F);
    }
    code_point_ = cp;
    // The clamp keeps a sequence cut short by the end of the input from moving next_index_ past
    // it.
    next_index_ = std::min(next_index_ + n, input_.size());
  }

  void seek_and_get_next_code_point(std::size_t index) {
    next_index_ = index;
    get_next_code_point();
  }

  void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                 std::size_t value_length) {
    // Must come before index_ is moved, because the token records where it started.
    tokens_.push_back(Token{type, index_, input_.substr(value_position, value_length)});
    index_ = next_position;
  }

  void add_token_with_default_length(TokenType type, std::size_t next_position,
                                     std::size_t value_position) {
    add_token(type, next_position, value_position, next_position - value_position);
  }

  void add_token_with_default_position_and_length(TokenType type) {
    add_token_with_default_length(type, next_index_, index_);
  }

  // https://urlpattern.spec.whatwg.org/#process-a-tokenizing-error; false under the strict policy.
  bool process_tokenizing_error(std::size_t next_position, std::size_t value_position) {
    // False makes run() fail; true means that a token was added and scanning resumes at
    // next_position.
    if (policy_ == TokenizePolicy::kStrict) return false;
    add_token_with_default_length(TokenType::kInvalidChar, next_position, value_position);
    return true;
  }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace orvik::url::detail
