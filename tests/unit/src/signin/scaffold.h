// Scaffolding of the sign-in shell's unit tests: the lines a block writes, and the environment
// every test here starts from (its own sign-in directory, no Secret Service to reach, the shared
// sign-in on). Folders and environment changes come from the sign-in library's tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/support/temp_dir.h"

namespace orvik::signin_test {

// The lines written to the descriptor while `block` ran.
std::vector<std::string> captured_lines(int fd, const std::function<void()>& block);
inline std::vector<std::string> stderr_lines_of(const std::function<void()>& block) {
  return captured_lines(2, block);
}
inline std::vector<std::string> stdout_lines_of(const std::function<void()>& block) {
  return captured_lines(1, block);
}

// A sign-in directory of the test's own (ORVIK_SIGNIN_DIR), a session bus address where nothing
// listens, so every credential-store call fails at once, and the switch unset.
class SigninSandbox {
 public:
  SigninSandbox();
  std::filesystem::path dir() const { return tmp_.path() / "signin"; }
  void write_stamp(std::int64_t stamp) const;
  bool lock_file_exists() const;

 private:
  test::TempDir tmp_;
  test::ScopedEnv dir_env_;
  test::ScopedEnv bus_env_;
  test::ScopedEnv switch_env_;
};

// Polls `check` every 20 ms until it holds or `timeout` passes; its last answer.
bool eventually(const std::function<bool()>& check,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace orvik::signin_test
