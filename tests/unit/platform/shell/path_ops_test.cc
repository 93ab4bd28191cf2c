// Path text operations, case by case.
#include <array>

#include <gtest/gtest.h>

#include "platform/shell/core/path_ops.h"

namespace orvik::shell::core::path_ops {
namespace {

struct Case {
  const char* in;
  const char* normalized;
  const char* dir;
  const char* base;
  const char* ext;
};

constexpr std::array kCases{
    Case{"", ".", ".", "", ""},
    Case{"/", "/", "/", "", ""},
    Case{"a/b/../c/./d", "a/c/d", "a/b/../c/.", "d", ""},
    Case{"/a//b/", "/a/b/", "/a", "b", ""},
    Case{"/../x", "/x", "/..", "x", ""},
    Case{"../../x", "../../x", "../..", "x", ""},
    Case{"a/..", ".", "a", "..", ""},
    Case{"file.tar.gz", "file.tar.gz", ".", "file.tar.gz", ".gz"},
    Case{"/home/u/.bashrc", "/home/u/.bashrc", "/home/u", ".bashrc", ""},
    Case{"name.", "name.", ".", "name.", "."},
    Case{"/top", "/top", "/", "top", ""},
};

TEST(PathOpsTest, NormalizeDirnameBasenameExtname) {
  for (const auto& [in, normalized, dir, base, ext] : kCases) {
    EXPECT_EQ(normalize(in), normalized) << in;
    EXPECT_EQ(dirname(in), dir) << in;
    EXPECT_EQ(basename(in), base) << in;
    EXPECT_EQ(extname(in), ext) << in;
  }
}

TEST(PathOpsTest, JoinAndResolve) {
  EXPECT_EQ(join({}), ".");
  EXPECT_EQ(join({"", ""}), ".");
  EXPECT_EQ(join({"/a", "b", "../c"}), "/a/c");
  EXPECT_EQ(join({"a", "/b"}), "a/b");
  EXPECT_EQ(resolve({"a", "/b", "c"}, "/cwd"), "/b/c");
  EXPECT_EQ(resolve({"a/"}, "/cwd"), "/cwd/a");
  EXPECT_EQ(resolve({}, "/cwd"), "/cwd");
  EXPECT_EQ(resolve({"/.."}, "/cwd"), "/");
  EXPECT_EQ(basename("x.txt", ".txt"), "x");
  EXPECT_EQ(basename(".txt", ".txt"), ".txt");
  EXPECT_TRUE(is_absolute("/x"));
  EXPECT_FALSE(is_absolute("x/"));
}

}  // namespace
}  // namespace orvik::shell::core::path_ops
