// Header checks made before anything is sent.
#include "platform/http/request.h"

namespace orvik::http {
namespace {

// tchar of RFC 9110 section 5.6.2.
bool is_token_char(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

bool header_is_valid(const Header& header) {
  if (!is_token(header.name)) return false;
  for (unsigned char c : header.value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  return true;
}

std::string_view to_string(SendError error) {
  switch (error) {
    case SendError::invalid_request:
      return "invalid request";
    case SendError::failed:
      return "request failed";
    case SendError::timeout:
      return "request timed out";
  }
  return "request failed";
}

}  // namespace orvik::http
