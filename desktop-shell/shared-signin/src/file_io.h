// Plain file-descriptor reads and writes for the small files and lines of the sign-in code, with
// interrupted calls retried and short writes continued.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::shared_signin {

// Writes all of `data`; false when the system refused part of it.
bool write_all(int fd, std::string_view data);

// Reads the regular file `name` of the open directory `dir_fd` whole; nothing when it cannot be
// opened or read. A symbolic link, a directory, a FIFO or a device in its place is refused
// without waiting: the sign-in directory may lie in the shared temporary directory, where
// another user could have planted one.
std::optional<std::string> read_whole_file(int dir_fd, const char* name);

// Creates or truncates the regular file `name` of the open directory `dir_fd` and writes `data`
// to it, refusing (without following or waiting on) anything else in its place. False when the
// file was not written whole.
bool replace_file_contents(int dir_fd, const char* name, std::string_view data);

}  // namespace orvik::shared_signin
