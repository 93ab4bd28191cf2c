// A private directory for one test, removed with everything in it when the test ends, and a
// stand-in program written into it.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvik::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

  // Writes an executable shell script `name` with `body` after its "#!/bin/sh" line.
  std::filesystem::path write_program(std::string_view name, std::string_view body) const;

 private:
  std::filesystem::path path_;
};

}  // namespace orvik::testing
