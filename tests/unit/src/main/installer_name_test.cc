// The installer name rule: only the last component, only plain ASCII, dots trimmed, 128 bytes,
// four accepted kinds.
#include "src/main/installer_name.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace orvik::main {
namespace {

struct Case {
  std::string_view name;
  std::string_view filename;
  std::string_view result;  // the file name, or the failure text
};

// Both kinds of slash separate components, whatever the platform, so "setup.exe/" has an empty
// last component and is a bad name. "..exe" loses its leading dots and becomes "exe", which is not
// empty but has no accepted suffix, so it fails as an unsupported kind instead.
constexpr std::array kCases = {
    Case{"plain", "orvik-setup_1.2.exe", "orvik-setup_1.2.exe"},
    Case{"windows path with spaces", "C:\\Users\\Sara\\Downloads\\Orvik Setup 1.0.exe",
         "OrvikSetup1.0.exe"},
    Case{"posix path", "/home/sara/orvik.deb", "orvik.deb"},
    Case{"relative parts never leave the directory", "../../../etc/cron.d/x.deb", "x.deb"},
    Case{"mixed separators", "a/b\\c/d.msi", "d.msi"},
    Case{"trailing slash", "C:\\Downloads\\", kBadInstallerName},
    Case{"trailing slash after a name", "setup.exe/", kBadInstallerName},
    Case{"dots only", "...", kBadInstallerName},
    Case{"empty", "", kBadInstallerName},
    Case{"letters outside ascii only", "نصب", kBadInstallerName},
    Case{"non-ascii dropped", "نصب-setup.exe", "-setup.exe"},
    Case{"capital suffix keeps its case", "Setup.EXE", "Setup.EXE"},
    Case{"appimage any case", "Orvik.AppImage", "Orvik.AppImage"},
    Case{"leading dots stripped leave no suffix", "..exe", kUnsupportedInstallerKind},
    Case{"trailing dot stripped", "setup.exe.", "setup.exe"},
    Case{"leading dots stripped", "..setup.msi", "setup.msi"},
    Case{"unsupported kind", "setup.zip", kUnsupportedInstallerKind},
    Case{"suffix must end the name", "setup.exe.zip", kUnsupportedInstallerKind},
    Case{"no suffix", "setup", kUnsupportedInstallerKind},
    Case{"control bytes dropped", "set\x01up\t.deb", "setup.deb"},
};

TEST(InstallerName, FollowsTheRule) {
  for (const auto& [name, filename, result] : kCases) {
    SCOPED_TRACE(name);
    const auto got = installer_file_name(filename);
    // The result column holds either outcome, so the value or the error is picked before
    // comparing.
    EXPECT_EQ(got ? *got : got.error(), result);
  }
}

// In the last case " ..." stands before the name. The space must be dropped before the dots are
// trimmed; otherwise the dots would not be leading and would stay.
TEST(InstallerName, AcceptsUpTo128Bytes) {
  // 124 letters and the four bytes of ".exe" make exactly 128. One more byte is refused, with the
  // same text as an empty name.
  const std::string at_limit = std::string(124, 'a') + ".exe";
  ASSERT_EQ(at_limit.size(), 128u);
  EXPECT_EQ(installer_file_name(at_limit).value_or("failed"), at_limit);
  EXPECT_EQ(installer_file_name("b" + at_limit).error(), kBadInstallerName);
  // The limit applies after the rule: dropped characters do not count.
  EXPECT_EQ(installer_file_name("dir/ ..." + at_limit + "...").value_or("failed"), at_limit);
}

// installer_file_name keeps the case of a name, as in "Setup.EXE", so installer_kind has to ignore
// case itself. Both .exe and .msi give command_interpreter.
TEST(InstallerName, KindFromTheLowerCasedName) {
  EXPECT_EQ(installer_kind("Setup.EXE"), InstallerKind::command_interpreter);
  EXPECT_EQ(installer_kind("x.Msi"), InstallerKind::command_interpreter);
  EXPECT_EQ(installer_kind("Orvik.APPIMAGE"), InstallerKind::appimage);
  EXPECT_EQ(installer_kind("orvik.deb"), InstallerKind::opener);
}

}  // namespace
}  // namespace orvik::main
