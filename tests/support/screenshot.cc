// Screenshots through ImageMagick's import, run with the harness's DISPLAY.
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/harness_env.h"
#include "tests/support/process.h"
#include "tests/support/sandbox.h"

namespace orvik::e2e {

std::string test_file_name(std::string_view suite, std::string_view test) {
  std::string name = std::string(suite) + "." + std::string(test);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

std::string current_test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? test_file_name(info->test_suite_name(), info->name()) : "no-test";
}

std::expected<std::filesystem::path, std::string> take_screenshot(std::string_view label) {
  std::string file = current_test_name();
  if (!label.empty()) file += "-" + std::string(label);
  return save_screenshot(file);
}

std::expected<std::filesystem::path, std::string> save_screenshot(std::string_view file_stem) {
  if (!in_harness()) return std::unexpected("no virtual screen outside the end-to-end harness");
  const auto& dir = harness_env().artifacts_dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto path = dir / (std::string(file_stem) + ".png");

  // import needs nothing of a test's sandbox but the display; a throwaway one keeps its logs.
  auto sandbox = Sandbox::create("screenshot", {.secret_service = SecretService::Harness});
  if (!sandbox) return std::unexpected(sandbox.error());
  auto result =
      run(**sandbox, "import",
          {.args = {"-display", harness_env().display, "-window", "root", "PNG:" + path.string()}},
          std::chrono::seconds(20));
  if (!result) return std::unexpected(result.error());
  if (!result->status.success())
    return std::unexpected("import failed (" + to_string(result->status) + "): " + result->err);
  return path;
}

}  // namespace orvik::e2e
