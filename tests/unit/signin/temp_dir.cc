// Test scaffolding: temporary directories and environment changes.
#include "temp_dir.h"

#include <cstdlib>
#include <string>

namespace orvik::test {

// Makes a directory, or changes one environment variable, in a constructor and undoes that in the
// destructor.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvik-signin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, because setenv may invalidate the pointer from getenv; an old_
  // without a value records absence, unlike an empty string.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) ::setenv(name_.c_str(), value->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

}  // namespace orvik::test
