// The URL Pattern standard's constructor-string parser
// (https://urlpattern.spec.whatwg.org/#constructor-string-parsing): splits a text such as
// "https://*.example.org" into its components, leaving the pattern syntax inside each for the
// component compiler (which refuses everything but fixed text and "*").
#include <optional>
#include <string>
#include <vector>

#include "platform/url/pattern_canonicalize.h"
#include "platform/url/pattern_tokenizer.h"
#include "platform/url/url_pattern.h"

namespace orvik::url {
namespace {

using detail::Token;
using detail::TokenType;

constexpr std::string_view kRelativePattern = "pattern has no protocol";

enum class State {
  kInit,
  kProtocol,
  kAuthority,
  kUsername,
  kPassword,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash,
  kDone
};

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
      : input_(input), tokens_(std::move(tokens)) {}

  // https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
  std::expected<UrlPatternInit, std::string> run() {
    while (token_index_ < tokens_.size()) {
      token_increment_ = 1;
      if (tokens_[token_index_].type == TokenType::kEnd) {
        if (state_ == State::kInit) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          } else if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else {
            change_state(State::kPathname, 0);
          }
          token_index_ += token_increment_;
          continue;
        }
        if (state_ == State::kAuthority) {
          rewind_and_set_state(State::kHostname);
          token_index_ += token_increment_;
          continue;
        }
        change_state(State::kDone, 0);
        break;
      }
      if (is_group_open()) {
        ++group_depth_;
        token_index_ += token_increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (is_group_close()) {
          --group_depth_;
        } else {
          token_index_ += token_increment_;
          continue;
        }
      }
      if (!step()) return std::unexpected(std::string(failure_));
      token_index_ += token_increment_;
    }
    if (result_.hostname && !result_.port) result_.port = std::string();
    // Without a base URL a pattern must name its protocol.
    if (!result_.protocol) return std::unexpected(std::string(kRelativePattern));
    if (auto refused = check_components(); !refused.empty()) return std::unexpected(refused);
    return std::move(result_);
  }

 private:
  bool step() {
    switch (state_) {
      case State::kInit:
        if (is_protocol_suffix()) rewind_and_set_state(State::kProtocol);
        break;
      case State::kProtocol:
        if (is_protocol_suffix()) {
          if (!compute_protocol_matches_a_special_scheme_flag()) return false;
          State next_state = State::kPathname;
          std::size_t skip = 1;
          if (next_is_authority_slashes()) {
            next_state = State::kAuthority;
            skip = 3;
          } else if (protocol_matches_a_special_scheme_) {
            next_state = State::kAuthority;
          }
          change_state(next_state, skip);
        }
        break;
      case State::kAuthority:
        if (is_identity_terminator()) {
          rewind_and_set_state(State::kUsername);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
          rewind_and_set_state(State::kHostname);
        }
        break;
      case State::kUsername:
        if (is_password_prefix()) {
          change_state(State::kPassword, 1);
        } else if (is_identity_terminator()) {
          change_state(State::kHostname, 1);
        }
        break;
      case State::kPassword:
        if (is_identity_terminator()) change_state(State::kHostname, 1);
        break;
      case State::kHostname:
        if (is_ipv6_open()) {
          ++hostname_ipv6_bracket_depth_;
        } else if (is_ipv6_close()) {
          --hostname_ipv6_bracket_depth_;
        } else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
          change_state(State::kPort, 1);
        } else if (is_pathname_start()) {
          change_state(State::kPathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_hash_prefix()) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kPort:
        if (is_pathname_start()) {
          change_state(State::kPathname, 0);
        } else if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_hash_prefix()) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kPathname:
        if (is_search_prefix()) {
          change_state(State::kSearch, 1);
        } else if (is_hash_prefix()) {
          change_state(State::kHash, 1);
        }
        break;
      case State::kSearch:
        if (is_hash_prefix()) change_state(State::kHash, 1);
        break;
      case State::kHash:
      case State::kDone:
        break;
    }
    return true;
  }

  // Each component must itself be fixed text and "*"; the compiler checks the same again, with
  // canonicalization, when the pattern is built.
  std::string check_components() const {
    for (const auto* text :
         {&result_.protocol, &result_.username, &result_.password, &result_.hostname, &result_.port,
          &result_.pathname, &result_.search, &result_.hash}) {
      if (!*text) continue;
      if (auto checked = detail::check_pattern_syntax(**text); !checked) return checked.error();
    }
    return std::string();
  }

  std::optional<std::string>* component(State state) {
    switch (state) {
      case State::kProtocol:
        return &result_.protocol;
      case State::kUsername:
        return &result_.username;
      case State::kPassword:
        return &result_.password;
      case State::kHostname:
        return &result_.hostname;
      case State::kPort:
        return &result_.port;
      case State::kPathname:
        return &result_.pathname;
      case State::kSearch:
        return &result_.search;
      case State::kHash:
        return &result_.hash;
      default:
        return nullptr;
    }
  }

  // https://urlpattern.spec.whatwg.org/#change-state
  void change_state(State new_state, std::size_t skip) {
    if (auto* target = component(state_)) *target = make_a_component_string();
    auto is = [](State s, std::initializer_list<State> set) {
      for (State x : set) {
        if (s == x) return true;
      }
      return false;
    };
    using enum State;
    if (state_ != kInit && new_state != kDone) {
      if (is(state_, {kProtocol, kAuthority, kUsername, kPassword}) &&
          is(new_state, {kPort, kPathname, kSearch, kHash}) && !result_.hostname) {
        result_.hostname = std::string();
      }
      if (is(state_, {kProtocol, kAuthority, kUsername, kPassword, kHostname, kPort}) &&
          is(new_state, {kSearch, kHash}) && !result_.pathname) {
        result_.pathname = protocol_matches_a_special_scheme_ ? "/" : "";
      }
      if (is(state_, {kProtocol, kAuthority, kUsername, kPassword, kHostname, kPort, kPathname}) &&
          new_state == kHash && !result_.search) {
        result_.search = std::string();
      }
    }
    state_ = new_state;
    token_index_ += skip;
    component_start_ = token_index_;
    token_increment_ = 0;
  }

  // https://urlpattern.spec.whatwg.org/#rewind
  void rewind() {
    token_index_ = component_start_;
    token_increment_ = 0;
  }

  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  // https://urlpattern.spec.whatwg.org/#get-a-safe-token
  const Token& safe_token(std::size_t index) const {
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
  }

  // https://urlpattern.spec.whatwg.org/#is-a-non-special-pattern-char
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != value) return false;
    return token.type == TokenType::kChar || token.type == TokenType::kEscapedChar ||
           token.type == TokenType::kInvalidChar;
  }

  bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index_ + 1, "/") &&
           is_non_special_pattern_char(token_index_ + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
  bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }
  bool is_group_open() const { return tokens_[token_index_].type == TokenType::kOpen; }
  bool is_group_close() const { return tokens_[token_index_].type == TokenType::kClose; }

  // https://urlpattern.spec.whatwg.org/#is-a-search-prefix
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index_, "?")) return true;
    if (tokens_[token_index_].value != "?") return false;
    if (token_index_ == 0) return true;
    TokenType previous = safe_token(token_index_ - 1).type;
    return !(previous == TokenType::kName || previous == TokenType::kRegexp ||
             previous == TokenType::kClose || previous == TokenType::kAsterisk);
  }

  // https://urlpattern.spec.whatwg.org/#make-a-component-string
  std::string make_a_component_string() const {
    std::size_t start = safe_token(component_start_).index;
    std::size_t end = tokens_[token_index_].index;
    return std::string(input_.substr(start, end - start));
  }

  // https://urlpattern.spec.whatwg.org/#compute-protocol-matches-a-special-scheme-flag
  bool compute_protocol_matches_a_special_scheme_flag() {
    auto matches = detail::protocol_pattern_matches_a_special_scheme(make_a_component_string());
    if (!matches) {
      failure_ = matches.error();
      return false;
    }
    protocol_matches_a_special_scheme_ = *matches;
    return true;
  }

  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t token_index_ = 0;
  std::size_t token_increment_ = 1;
  int group_depth_ = 0;
  int hostname_ipv6_bracket_depth_ = 0;
  bool protocol_matches_a_special_scheme_ = false;
  State state_ = State::kInit;
  std::string failure_;
};

}  // namespace

std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view text) {
  auto tokens = detail::tokenize(text, detail::TokenizePolicy::kLenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(text, std::move(*tokens)).run();
}

}  // namespace orvik::url
