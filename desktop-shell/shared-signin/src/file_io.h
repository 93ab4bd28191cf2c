// Whole-file reads and writes for the small files of the sign-in code, with interrupted calls
// retried and short writes continued (lines on a stream go through os::write_all).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik::shared_signin {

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
