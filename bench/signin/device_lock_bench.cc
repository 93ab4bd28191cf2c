// Benchmarks of the device lock. The uncontended round trip (create the directory when missing,
// create-new the file with the pid line, delete it) is set beside the bare file-system floor of
// the same create-new and delete, measured in the same run. The contended case forks four
// processes that each take and release the lock a fixed number of times; its rate is
// acquisitions per second of all four together, which the 40 ms polling wait of a loser bounds.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop-shell/shared-signin/src/device_lock.h"

namespace {

std::filesystem::path make_temp_dir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orvik-lock-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void BM_BareCreateNewAndDelete(benchmark::State& state) {
  const auto dir = make_temp_dir();
  const std::string path = (dir / "device.lock").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) std::abort();
    ::close(fd);
    ::unlink(path.c_str());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareCreateNewAndDelete);

void BM_UncontendedLockRoundTrip(benchmark::State& state) {
  const auto dir = make_temp_dir();
  for (auto _ : state) {
    auto lock = orvik::shared_signin::acquire_device_lock(dir, std::chrono::seconds(3));
    if (!lock) std::abort();
    orvik::shared_signin::release_device_lock(*lock);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UncontendedLockRoundTrip);

void BM_ContendedFourProcesses(benchmark::State& state) {
  constexpr int kProcesses = 4;
  const int rounds = static_cast<int>(state.range(0));
  const auto dir = make_temp_dir();
  for (auto _ : state) {
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        for (int i = 0; i < rounds; ++i) {
          auto lock = orvik::shared_signin::acquire_device_lock(dir, std::chrono::seconds(60));
          if (!lock) ::_exit(2);
        }
        ::_exit(0);
      }
      children.push_back(pid);
    }
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("a contender failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * kProcesses * rounds);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ContendedFourProcesses)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
