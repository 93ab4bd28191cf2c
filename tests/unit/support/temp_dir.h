// Scaffolding the unit tests share: a fresh directory for one test, removed with everything in it
// when the test ends, with a way to write a stand-in program into it; and a scoped change of one
// environment variable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::test {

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

// Sets (or, with nullopt, unsets) the variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace orvik::test
