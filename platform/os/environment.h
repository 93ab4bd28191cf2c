// The process's environment and the places the operating system names for it: environment
// variables, the temporary directory and the running program's own path.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::os {

// The variable's value; nullopt when it is not set (an empty value is returned as "").
std::optional<std::string> env(std::string_view name);

// Sets the variable in this process's environment, replacing any value. Fails with the operating
// system's text for a name that is empty or holds '=' or a NUL, or a value holding a NUL.
std::expected<void, std::string> set_env(std::string_view name, std::string_view value);

// The system temporary directory ($TMPDIR when it names a directory, else /tmp).
std::filesystem::path temp_dir();

// The absolute path of the running program's executable file.
std::expected<std::filesystem::path, std::string> current_exe();

}  // namespace orvik::os
