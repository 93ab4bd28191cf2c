// Reading the harness's environment.
#include "tests/support/harness_env.h"

#include <cstdlib>

#include "orvik/build_settings.h"

namespace orvik::e2e {
namespace {

// Turns the variables the harness exports into one HarnessEnv, shared by the whole process, and
// builds the test addresses from it and from the build settings. An unset variable reads as an
// empty string, so in_harness() treats unset and empty alike.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

HarnessEnv read_env() {
  HarnessEnv h;
  h.ca_file = env("ORVIK_E2E_CA");
  h.stub_control = env("ORVIK_STUB_CONTROL");
  h.artifacts_dir = env("ORVIK_E2E_ARTIFACTS");
  h.temp_dir = env("ORVIK_E2E_TMP");
  h.standins_dir = env("ORVIK_STANDINS_DIR");
  h.foreign_host = env("ORVIK_E2E_FOREIGN_HOST");
  h.display = env("DISPLAY");
  return h;
}

}  // namespace

// The environment is read on the first call; variables changed later in the process are not seen.
const HarnessEnv& harness_env() {
  static const HarnessEnv h = read_env();
  return h;
}

bool in_harness() {
  const auto& h = harness_env();
  return !h.ca_file.empty() && !h.stub_control.empty() && !h.artifacts_dir.empty() &&
         !h.temp_dir.empty() && !h.standins_dir.empty() && !h.foreign_host.empty() &&
         !h.display.empty();
}

// The parts are simply joined, so the path brings its own leading slash, as in "/app".
std::string service_url(std::string_view path) {
  return "https://" + std::string(build::kServiceHost) + std::string(path);
}

std::string second_service_url(std::string_view path) {
  return "https://" + std::string(build::kSecondServiceHost) + std::string(path);
}

std::string foreign_url(std::string_view path) {
  return "https://" + harness_env().foreign_host + std::string(path);
}

std::filesystem::path binary_dir() { return ORVIK_BINARY_DIR; }
std::filesystem::path source_dir() { return ORVIK_SOURCE_DIR; }

}  // namespace orvik::e2e
