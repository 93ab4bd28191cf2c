// Writing sign-in log lines.
#include "src/signin/signin_log.h"

#include <unistd.h>

#include "desktop-shell/shared-signin/src/log_safe.h"
#include "platform/os/files.h"

namespace orvik::signin {

std::string signin_log_line(std::string_view message) {
  std::string line(kSigninLogPrefix);
  line += shared_signin::log_safe(message);
  line += '\n';
  return line;
}

void signin_log(std::string_view message) {
  const std::string line = signin_log_line(message);
  // One write(2) of the whole line: on a pipe a write of up to PIPE_BUF bytes is never split or
  // mixed with another writer's, and on a file opened for appending the same holds in practice.
  // Only when the system writes less than asked is the rest sent after it.
  (void)os::write_all(STDERR_FILENO, line);
}

}  // namespace orvik::signin
