// Test scaffolding of the sign-in shell's unit tests.
#include "tests/unit/src/signin/scaffold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace orvik::signin_test {

std::vector<std::string> captured_lines(int target, const std::function<void()>& block) {
  orvik::test::TempDir tmp;
  const auto path = tmp.path() / "captured";
  // Text that stdio still holds for the old target is pushed out first, or it would turn up among
  // the captured lines.
  std::fflush(nullptr);
  const int saved = ::dup(target);
  // O_APPEND puts every write at the file's current end. O_CLOEXEC stays with `fd`, since dup2
  // gives the target a copy without that flag.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  ::dup2(fd, target);
  ::close(fd);
  block();
  // What `block` left in stdio's buffers has to reach the file while the target still points
  // there.
  std::fflush(nullptr);
  ::dup2(saved, target);
  ::close(saved);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

SigninSandbox::SigninSandbox()
    : dir_env_("ORVIK_SIGNIN_DIR", (tmp_.path() / "signin").string()),
      bus_env_("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (tmp_.path() / "no-bus").string()),
      switch_env_("ORVIK_SHARED_SIGNIN", std::nullopt) {}

void SigninSandbox::write_stamp(std::int64_t stamp) const {
  std::filesystem::create_directories(dir());
  // The stream is a temporary, closed at the end of this statement, so the stamp is on file when
  // the caller goes on.
  std::ofstream(dir() / "signed-out-at") << stamp << "\n";
}

bool SigninSandbox::lock_file_exists() const {
  return std::filesystem::exists(dir() / "device.lock");
}

bool eventually(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A last look after the deadline counts a condition that came true during the final sleep, and
  // gives a zero timeout one check.
  return check();
}

}  // namespace orvik::signin_test
