// The log-safe formatter.
#include "desktop-shell/shared-signin/src/log_safe.h"

#include "desktop-shell/shared-signin/src/shared_record.h"

namespace orvik::shared_signin {

std::string log_safe(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  std::size_t i = 0;
  while (i < message.size()) {
    const char c = message[i];
    if (is_token_char(c)) {
      std::size_t end = i;
      while (end < message.size() && is_token_char(message[end])) ++end;
      const std::string_view run = message.substr(i, end - i);
      out += run.size() >= kCredentialRunLength ? kRedacted : run;
      i = end;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
    ++i;
  }
  return out;
}

}  // namespace orvik::shared_signin
