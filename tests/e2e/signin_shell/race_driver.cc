// One of the processes of the concurrency test: it mints, or signs out, ROUNDS times in a row,
// on the sign-in directory and credential store of its environment, against the stub service.
//   race_driver mint ROUNDS
//       mint_task with a fresh access token each round.
//   race_driver signout ROUNDS ORDER_FILE
//       the shared sign-out; while it holds the device lock (inside the deletion of the record)
//       it appends the stamp stored before its own to ORDER_FILE, so the file lists the stamps
//       in the order the sign-outs held the lock.
//   race_driver signout-program ROUNDS PROGRAM
//       runs "PROGRAM --orvik-signout" and checks its line and exit status.
// Prints one word per round ("ok" or the code) and exits 0 when every round ended in a way the
// shared sign-in allows (success, or "busy" when the lock stayed taken), else 1.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "desktop-shell/shared-signin/src/signin_dir.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "src/signin/shared_signout.h"
#include "src/signin/signin_commands.h"
#include "src/signin/signin_context.h"

namespace {

using namespace orvik;

bool allowed(const signin::SigninFailure& failure) {
  return failure.kind == signin::SigninFailure::Kind::Busy;
}

bool report(const std::expected<bool, signin::SigninFailure>& result) {
  std::printf("%s\n", result ? "ok" : signin::code_word(result.error()).c_str());
  return result || allowed(result.error());
}

bool mint_round(long round) {
  const std::string token =
      "race-access-" + std::to_string(::getpid()) + "-" + std::to_string(round);
  return report(signin::mint_task(shared_signin::signin_dir(), secrets::SecretText(token)));
}

bool signout_round(const char* order_file) {
  signin::SigninContext context = signin::make_signin_context();
  signin::SignoutStore store = signin::context_store(context);
  auto remove = store.remove;
  store.remove = [&]() {
    const std::string line =
        std::to_string(shared_signin::read_signed_out_at(context.signin_dir)) + "\n";
    const int fd = ::open(order_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      (void)::write(fd, line.data(), line.size());
      ::close(fd);
    }
    return remove();
  };
  return report(signin::shared_signout(context, store));
}

bool program_round(const char* program) {
  int out[2];
  if (::pipe(out) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(out[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(program, program, "--orvik-signout", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const bool exited = WIFEXITED(status);
  const int code = exited ? WEXITSTATUS(status) : -1;
  const bool ok = exited && code == 0 &&
                  (text == "shared sign-in: signed out (record removed)\n" ||
                   text == "shared sign-in: signed out (no record)\n");
  const bool busy = exited && code == 2 && text == "shared sign-in: sign-out failed (busy)\n";
  std::printf("%s\n", ok ? "ok" : busy ? "busy" : ("unexpected: " + text).c_str());
  return ok || busy;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string_view mode = argv[1];
  const long rounds = std::strtol(argv[2], nullptr, 10);
  bool all_allowed = true;
  for (long round = 0; round < rounds; ++round) {
    bool ok = false;
    if (mode == "mint") {
      ok = mint_round(round);
    } else if (mode == "signout" && argc == 4) {
      ok = signout_round(argv[3]);
    } else if (mode == "signout-program" && argc == 4) {
      ok = program_round(argv[3]);
    } else {
      return 64;
    }
    all_allowed = all_allowed && ok;
    std::fflush(stdout);
  }
  return all_allowed ? 0 : 1;
}
