// The permission data's one piece of logic: window label patterns with '*' wildcards.
#include "platform/shell/api/acl.h"

#include <utility>

namespace orvik::shell::acl {

LabelPattern::LabelPattern(std::string pattern) : pattern_(std::move(pattern)) {}

// Wildcard match over the whole label. On a mismatch after a '*', the star takes one more
// character and matching resumes; only the last star needs revisiting, so this stays linear
// in practice and never allocates.
bool LabelPattern::matches(std::string_view label) const {
  std::string_view pattern = pattern_;
  std::size_t p = 0, s = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (s < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = s;
    } else if (p < pattern.size() && pattern[p] == label[s]) {
      ++p;
      ++s;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace orvik::shell::acl
