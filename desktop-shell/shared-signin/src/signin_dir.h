// Where the desktop shells of one user meet on disk: the sign-in directory that holds the device
// lock and the sign-out stamp. Every shell of the ecosystem computes the same path, so the name
// rule (and its hash) must stay exactly as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvik::shared_signin {

// The low 32 bits of the 64-bit FNV-1a hash of the bytes (offset basis 0x84222325 and prime
// 0x1B3 taken modulo 2^32). Not the 32-bit FNV-1a variant, whose constants differ.
std::uint32_t home_hash(std::string_view bytes);

// "orvik-signin-" and the hash of `home` as eight lower-case hexadecimal digits.
std::string signin_dir_name(std::string_view home);

// ORVIK_SIGNIN_DIR when set and not empty, unchanged; otherwise XDG_RUNTIME_DIR (when set and not
// empty) or the system temporary directory, joined with signin_dir_name of HOME (of the empty
// text when HOME is unset or not valid UTF-8). Only computes the path; creates nothing.
std::filesystem::path signin_dir();

}  // namespace orvik::shared_signin
