// A process that competes for the device lock, for the tests and the benchmark of the lock
// across processes.
//   lock_contender <dir> <iterations> <witness-file> [<abandon-every>]
// takes and releases the lock <iterations> times; while holding it, it creates <witness-file>
// create-new and deletes it again, so a second holder at the same moment is caught. With
// <abandon-every> N, every Nth round leaves its lock file behind with a last-write time 30 s in
// the past, as a holder that died would, so the others must take over a stale file. Exits 0 when
// every round went well, 2 when the lock was not taken, 3 when another holder was inside.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "desktop-shell/shared-signin/src/device_lock.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 64;
  const std::filesystem::path dir = argv[1];
  const long iterations = std::strtol(argv[2], nullptr, 10);
  const std::string witness = argv[3];
  const long abandon_every = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
  const std::filesystem::path lock_path = dir / orvik::shared_signin::kDeviceLockName;
  for (long i = 0; i < iterations; ++i) {
    auto lock = orvik::shared_signin::acquire_device_lock(dir, std::chrono::seconds(60));
    if (!lock) return 2;
    const int fd = ::open(witness.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? 3 : 4;
    ::close(fd);
    ::usleep(100);
    ::unlink(witness.c_str());
    orvik::shared_signin::release_device_lock(*lock);
    if (abandon_every > 0 && i % abandon_every == 0) {
      // A holder that died: its file stays, last written 30 s ago. Left only when nobody took
      // the lock in the meantime, exactly as a file whose holder is gone.
      const int stale = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (stale >= 0) {
        timespec past{};
        clock_gettime(CLOCK_REALTIME, &past);
        past.tv_sec -= 30;
        const timespec times[2] = {past, past};
        ::futimens(stale, times);
        ::close(stale);
      }
    }
  }
  return 0;
}
