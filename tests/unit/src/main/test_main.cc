// The test program's entry. orvik_open_app_window starts the running program again with an
// address as its one argument; when this program is started that way it records the argument
// in $ORVIK_TEST_RESTART_LOG and ends instead of running the tests again.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with("https://")) {
    if (const char* log = std::getenv("ORVIK_TEST_RESTART_LOG")) {
      if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", argv[1]);
        std::fclose(f);
      }
    }
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
