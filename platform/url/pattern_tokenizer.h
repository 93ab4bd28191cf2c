// The URL Pattern standard's tokenizer (https://urlpattern.spec.whatwg.org/#tokenizing). Both the
// constructor-string parser (lenient) and the pattern-string parser (strict) work on its tokens.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::url::detail {

enum class TokenType {
  kOpen,
  kClose,
  kRegexp,
  kName,
  kChar,
  kEscapedChar,
  kOtherModifier,
  kAsterisk,
  kEnd,
  kInvalidChar,
};

struct Token {
  TokenType type = TokenType::kInvalidChar;
  std::size_t index = 0;   // byte offset of the token's first code point in the input
  std::string_view value;  // view into the input
};

enum class TokenizePolicy { kStrict, kLenient };

// https://urlpattern.spec.whatwg.org/#tokenize; under the strict policy a tokenizing error is a
// failure. Offsets are in bytes of UTF-8, where the standard counts code points: the tokens and
// the substrings they delimit are the same.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy);

}  // namespace orvik::url::detail
