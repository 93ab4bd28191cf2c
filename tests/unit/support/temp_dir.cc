// Test scaffolding: temporary directories and environment changes.
#include "tests/unit/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace orvik::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvik-unit-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and path_ is
  // taken only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write_program(std::string_view name, std::string_view body) const {
  const auto file = path_ / name;
  {
    // The inner scope closes the stream, so the script is fully written before the caller can run
    // it.
    std::ofstream out(file, std::ios::binary);
    out << "#!/bin/sh\n" << body;
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, since setenv may invalidate the pointer. A variable that was unset
  // leaves old_ empty, unlike one set to "".
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

}  // namespace orvik::test
