// The end-to-end base fixture and the screenshot taken at a test's first failure.
#include "tests/support/e2e_test.h"

#include <iostream>
#include <string>
#include <utility>

#include "tests/support/harness_env.h"
#include "tests/support/screenshot.h"

namespace orvik::e2e {
namespace {

// Takes the screenshot when the failure happens: by TearDown the test's processes (locals of
// the test body) are gone, and so are their windows. GoogleTest holds its own lock while it
// reports a result, so the fixture hands over the test's name when the test starts.
class FailureScreenshot : public ::testing::EmptyTestEventListener {
 public:
  void arm(std::string test_name) {
    taken_ = false;
    name_ = std::move(test_name);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { name_.clear(); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed() || taken_ || name_.empty()) return;
    taken_ = true;
    if (auto path = save_screenshot(name_ + "-failure"))
      std::cerr << "screenshot at failure: " << path->string() << "\n";
    else
      std::cerr << "no screenshot at failure: " << path.error() << "\n";
  }

 private:
  bool taken_ = false;
  std::string name_;
};

FailureScreenshot& failure_screenshot() {
  // GoogleTest owns the listener once appended.
  static FailureScreenshot* listener = [] {
    auto* l = new FailureScreenshot;
    ::testing::UnitTest::GetInstance()->listeners().Append(l);
    return l;
  }();
  return *listener;
}

}  // namespace

void E2ETest::SetUp() {
  if (!in_harness()) GTEST_SKIP() << "end-to-end tests run inside tests/support/harness.sh";
  failure_screenshot().arm(current_test_name());
  auto reset = stub_.reset();
  ASSERT_TRUE(reset) << reset.error();
  auto sb = Sandbox::create(current_test_name(), sandbox_options());
  ASSERT_TRUE(sb) << sb.error();
  sandbox_ = std::move(*sb);
}

void E2ETest::TearDown() {
  if (sandbox_ && HasFailure()) {
    auto where = sandbox_->keep_logs(harness_env().artifacts_dir);
    std::cerr << "logs of the failed test kept in " << where.string() << "\n";
  }
}

std::filesystem::path E2ETest::screenshot(std::string_view label) {
  auto path = take_screenshot(label);
  if (!path) {
    ADD_FAILURE() << "screenshot: " << path.error();
    return {};
  }
  std::cerr << "screenshot: " << path->string() << "\n";
  return *path;
}

}  // namespace orvik::e2e
