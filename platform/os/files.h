// File descriptors: the one holder that closes them, the one way to write all of a text, and
// reading a file that a caller outside the program names (a page's command, for example): only a
// regular file is read, only up to a bound, and opening it never blocks, so a folder, a device or
// a FIFO is refused with a text instead of hanging or draining the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::os {

// Closes the file descriptor it holds when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release();
  void reset(int fd = -1);
  // Closes now and gives close(2)'s answer (0, or -1 with errno set): a writer learns there that
  // the system lost what it wrote.
  int close();

 private:
  int fd_ = -1;
};

// Writes all of `bytes` to `fd`, retrying interrupted calls and continuing after short writes.
// The failure is the errno of the refused write (EIO when the system wrote nothing without
// saying why).
std::expected<void, int> write_all(int fd, std::string_view bytes);

// The whole file, when it is a regular file of at most `max_bytes` (after following links).
// Failures: "cannot read " + path + ": " + the reason (the system's text, "not a regular file",
// or "larger than N bytes").
std::expected<std::vector<std::uint8_t>, std::string> read_regular_file(
    const std::filesystem::path& path, std::size_t max_bytes);

}  // namespace orvik::os
