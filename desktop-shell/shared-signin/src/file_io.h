// Plain file-descriptor reads and writes for the small files and lines of the sign-in code, with
// interrupted calls retried and short writes continued.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::signin {

// Writes all of `data`; false when the system refused part of it.
bool write_all(int fd, std::string_view data);

// Reads the file whole; nothing when it cannot be opened or read (a directory, say).
std::optional<std::string> read_whole_file(const char* path);

}  // namespace orvik::signin
