// Planting files with a chosen last-write time.
#include "tests/unit/desktop-shell/shared-signin/planted_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <fstream>

#include "desktop-shell/shared-signin/src/device_lock.h"

namespace orvik::shared_signin::test_files {

// ASSERT_EQ returns from this function only, so after a failure the caller still runs on.
void set_mtime(const std::filesystem::path& path, std::chrono::milliseconds offset) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto ns = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + offset;
  timespec t{};
  t.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(ns).count();
  // The rest below one second: 100.2 s with an offset of -500 ms gives 99 s and 700000000 ns.
  t.tv_nsec = (ns - std::chrono::seconds(t.tv_sec)).count();
  const std::array<timespec, 2> times = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0);
}

void make_lock_file(const std::filesystem::path& dir, std::chrono::milliseconds age_offset) {
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement. The content must be on file before
  // set_mtime runs, since a later write would move the time back to now.
  std::ofstream(dir / kDeviceLockName) << "999999\n";
  set_mtime(dir / kDeviceLockName, age_offset);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace orvik::shared_signin::test_files
