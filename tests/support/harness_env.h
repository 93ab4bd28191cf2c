// What the end-to-end harness (tests/support/harness.sh) tells the tests it runs, read once
// from the environment it exports, and the addresses of the stub service under the real
// host names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvik::e2e {

struct HarnessEnv {
  std::filesystem::path ca_file;        // ORVIK_E2E_CA: the test authority's certificate
  std::string stub_control;             // ORVIK_STUB_CONTROL: base URL of the control API
  std::filesystem::path artifacts_dir;  // ORVIK_E2E_ARTIFACTS: screenshots and kept logs
  std::filesystem::path temp_dir;       // ORVIK_E2E_TMP: where each test's sandbox is made
  std::filesystem::path standins_dir;   // ORVIK_STANDINS_DIR: spd-say, reg, xdg-open, cmd
  std::string foreign_host;             // ORVIK_E2E_FOREIGN_HOST: a host outside the ecosystem
  std::string display;                  // DISPLAY of the virtual screen
};

// True inside the harness (every variable above is set).
bool in_harness();
// The harness's values; only meaningful when in_harness().
const HarnessEnv& harness_env();

// "https://" + the service host (from the build settings) + path.
std::string service_url(std::string_view path = "/");
// "https://" + the second service host + path.
std::string second_service_url(std::string_view path = "/");
// "https://" + the foreign host (served by the stub on 127.0.0.2) + path.
std::string foreign_url(std::string_view path = "/");

// The build tree the tests were built in (for the paths of programs under test).
std::filesystem::path binary_dir();
std::filesystem::path source_dir();

}  // namespace orvik::e2e
