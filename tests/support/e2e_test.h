// The base fixture of every end-to-end test: skips outside the harness, resets the stub
// service, gives the test a fresh Sandbox, and keeps evidence when the test fails (a
// screenshot at the first failure, while the windows are still up, and the sandbox's logs).
#pragma once

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/process.h"
#include "tests/support/sandbox.h"
#include "tests/support/stub_client.h"

namespace orvik::e2e {

class E2ETest : public ::testing::Test {
 protected:
  // A derived SetUp calls this first and returns when IsSkipped() or HasFatalFailure().
  void SetUp() override;
  void TearDown() override;
  // Override to choose another Secret Service for the sandbox.
  virtual SandboxOptions sandbox_options() const { return {}; }

  StubClient& stub() { return stub_; }
  Sandbox& sandbox() { return *sandbox_; }

  std::expected<Process, std::string> start(const std::string& program,
                                            ProcessOptions options = {}) {
    return Process::start(*sandbox_, program, std::move(options));
  }
  // A screenshot now, named after the test and `label`; reports a failure when it cannot be
  // taken. Returns its path (empty on failure).
  std::filesystem::path screenshot(std::string_view label = {});

 private:
  StubClient stub_;
  std::unique_ptr<Sandbox> sandbox_;
};

}  // namespace orvik::e2e
