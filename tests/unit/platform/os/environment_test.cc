// Environment variables, the temporary directory and the running program's path.
#include "platform/os/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace orvik::os {
namespace {

constexpr const char* kName = "ORVIK_OS_TEST_VARIABLE";

TEST(Environment, SetThenReadBackIncludingEmptyValue) {
  // Clears a value inherited from the caller's environment, which would make the nullopt check
  // below fail.
  unsetenv(kName);
  EXPECT_EQ(env(kName), std::nullopt);
  ASSERT_TRUE(set_env(kName, "a value with spaces = and more"));
  EXPECT_EQ(env(kName), "a value with spaces = and more");
  ASSERT_TRUE(set_env(kName, ""));
  EXPECT_EQ(env(kName), "");  // set but empty is not the same as unset
  unsetenv(kName);
}

TEST(Environment, MalformedNamesAndValuesAreRefusedWithTheSystemsText) {
  using namespace std::string_view_literals;
  // The "sv" literals keep the bytes after a NUL. As a C string, "ORVIK\0X" would shrink to
  // "ORVIK", a name the system accepts, and the value would be stored as "cut".
  for (auto [name, value] : {std::pair{""sv, "x"sv},
                             {"A=B"sv, "x"sv},
                             {"ORVIK\0X"sv, "x"sv},
                             {std::string_view(kName), "cut\0short"sv}}) {
    auto result = set_env(name, value);
    ASSERT_FALSE(result) << "name " << name;
    EXPECT_EQ(result.error(), "Invalid argument");
  }
  EXPECT_EQ(env(""), std::nullopt);
  EXPECT_EQ(env("PATH=x"), std::nullopt);
}

TEST(Environment, TempDirFollowsTmpdirElseTmp) {
  const char* saved = getenv("TMPDIR");
  // Copied because the setenv below may invalidate the text getenv returned. Afterwards `saved`
  // serves just as a flag: if it is null, TMPDIR stays unset at the end.
  std::string saved_value = saved ? saved : "";
  auto dir = std::filesystem::canonical(std::filesystem::path(ORVIK_BINARY_DIR));
  setenv("TMPDIR", dir.c_str(), 1);
  EXPECT_EQ(std::filesystem::path(temp_dir()), dir);
  unsetenv("TMPDIR");
  EXPECT_EQ(temp_dir(), std::filesystem::path("/tmp"));
  if (saved) setenv("TMPDIR", saved_value.c_str(), 1);
}

TEST(Environment, CurrentExeIsThisTestProgram) {
  auto exe = current_exe();
  ASSERT_TRUE(exe) << exe.error();
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_EQ(exe->filename(), "os_test");
  // Compares the files, not the path texts: equivalent() follows the /proc/self/exe link.
  EXPECT_TRUE(std::filesystem::equivalent(*exe, "/proc/self/exe"));
}

}  // namespace
}  // namespace orvik::os
