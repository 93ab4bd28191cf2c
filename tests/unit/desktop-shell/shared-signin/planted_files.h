// Files the sign-in tests put in a sign-in directory as another process (a holder that died,
// another user) would have left them, and a look at what is there afterwards.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace orvik::shared_signin::test_files {

// Gives the file a last-write time `offset` away from now (negative: in the past).
void set_mtime(const std::filesystem::path& path, std::chrono::milliseconds offset);

// Writes a lock file of process 999999 into `dir` (made when missing) last written `age_offset`
// away from now.
void make_lock_file(const std::filesystem::path& dir, std::chrono::milliseconds age_offset);

// The file's whole content ("" when it cannot be read).
std::string read_file(const std::filesystem::path& path);

}  // namespace orvik::shared_signin::test_files
