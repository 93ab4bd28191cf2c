// The fixture of the sign-in end-to-end tests. The library runs inside the test process, so the
// fixture gives the process the sandbox's environment (its HOME, runtime folder and private
// Secret Service). CTest runs every test in a process of its own, so no connection to an earlier
// test's Secret Service is left over. Test names stay short: the sandbox's folder is named after
// the test, and the keyring's socket path inside it must fit the system's limit.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/e2e.h"

namespace orvik::e2e {

class SigninE2ETest : public E2ETest {
 protected:
  void SetUp() override;

  // The attributes of the shared record's entry, as secret-tool addresses it.
  static SecretAttributes record_attributes();
  // The record's stored text, or nothing when none is stored (a failed look-up fails the test).
  std::optional<std::string> stored_text();
  void store_text(std::string_view text);
  // The sign-in directory of the sandbox: signin_dir() with its environment.
  std::filesystem::path signin_dir() const;
};

// How long the block took, for the time-out checks.
template <class F>
std::chrono::milliseconds time_of(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

}  // namespace orvik::e2e
