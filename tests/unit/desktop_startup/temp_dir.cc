/*
 * Creates a uniquely named directory on construction, fills it with executable scripts on request
 * and deletes the whole tree on destruction.
 */
#include "tests/unit/desktop_startup/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace orvik::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvik-startup-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write_program(std::string_view name, std::string_view body) const {
  const auto file = path_ / name;
  {
    // The inner block closes the file before it is returned; Linux refuses to execute a file still
    // open for writing.
    std::ofstream out(file, std::ios::binary);
    out << "#!/bin/sh\n" << body;
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  return file;
}

}  // namespace orvik::testing
