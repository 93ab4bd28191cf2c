// Writing all of a text: a pipe that takes less than asked at a time still gets every byte, and a
// refused write gives the system's error number.
#include "platform/os/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <thread>

namespace orvik::os {
namespace {

std::array<UniqueFd, 2> make_pipe() {
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

TEST(WriteAll, WritesATextLargerThanThePipeHolds) {
  auto [read_end, write_end] = make_pipe();
  const std::string text(1 << 20, 'x');
  std::string received;
  std::thread reader([&, fd = read_end.get()] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
  });
  const auto written = write_all(write_end.get(), text);
  write_end.reset();
  reader.join();
  EXPECT_TRUE(written.has_value());
  EXPECT_EQ(received, text);
}

TEST(WriteAll, GivesTheErrorOfARefusedWrite) {
  auto [read_end, write_end] = make_pipe();
  read_end.reset();
  // Without a reader the write raises SIGPIPE, which would end the test program instead.
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  const auto written = write_all(write_end.get(), "line\n");
  ::signal(SIGPIPE, previous);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error(), EPIPE);
}

}  // namespace
}  // namespace orvik::os
