// Process start with posix_spawn: the argv goes to the program unchanged, the child gets exactly
// the standard streams asked for and no other descriptor of ours, and every child is waited for,
// by run() itself or, for a started program nobody waits for, by the starter's reaper thread.
#include "platform/os/process.h"

#include "platform/os/files.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace orvik::os {
namespace {

std::string os_text(int error) { return std::string(std::strerror(error)); }

// A pipe whose two ends are close-on-exec and above the standard descriptors: when this process
// runs with a standard stream closed, a new pipe could otherwise land on 0, 1 or 2 and be
// mistaken for the child's own stream by the dup2 that follows.
std::expected<std::array<UniqueFd, 2>, int> make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::unexpected(errno);
  std::array<UniqueFd, 2> pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
  for (auto& end : pipe) {
    if (end.get() > 2) continue;
    int moved = ::fcntl(end.get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return std::unexpected(errno);
    end.reset(moved);
  }
  return pipe;
}

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

struct Started {
  pid_t pid = -1;
  UniqueFd out, err;  // read ends of piped streams
};

// Starts the child. With `capture` false, piped streams are treated as the null device.
std::expected<Started, std::string> start(const ProcessSpec& spec, bool capture) {
  std::vector<std::string> argv_text;
  argv_text.reserve(spec.args.size() + 1);
  argv_text.push_back(spec.program);
  argv_text.insert(argv_text.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  for (auto& text : argv_text) {
    // A NUL would end the argument early, so that the child saw another text than the caller's.
    if (text.find('\0') != std::string::npos) return std::unexpected(os_text(EINVAL));
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);

  SpawnSetup setup;
  Started started;
  UniqueFd child_ends[3];  // our copies of the ends the child gets; closed once it has started
  const Stdio modes[3] = {spec.in, spec.out, spec.err};
  for (int fd = 0; fd < 3; ++fd) {
    Stdio mode = modes[fd];
    if (mode == Stdio::piped && !capture) mode = Stdio::null;
    int rc = 0;
    if (mode == Stdio::null) {
      rc = posix_spawn_file_actions_addopen(&setup.actions_, fd, "/dev/null",
                                            fd == 0 ? O_RDONLY : O_WRONLY, 0);
    } else if (mode == Stdio::piped) {
      auto pipe = make_pipe();
      if (!pipe) return std::unexpected(os_text(pipe.error()));
      // Standard input: the child reads the pipe, whose write end we close at once (end of file).
      // Output streams: the child writes, we read.
      UniqueFd& child_end = fd == 0 ? (*pipe)[0] : (*pipe)[1];
      rc = posix_spawn_file_actions_adddup2(&setup.actions_, child_end.get(), fd);
      child_ends[fd] = std::move(child_end);
      if (fd == 1) started.out = std::move((*pipe)[0]);
      if (fd == 2) started.err = std::move((*pipe)[0]);
    }
    if (rc != 0) return std::unexpected(os_text(rc));
  }
  // Descriptors of ours that are not close-on-exec (opened by some library) stay out of the child.
  if (int rc = posix_spawn_file_actions_addclosefrom_np(&setup.actions_, 3); rc != 0) {
    return std::unexpected(os_text(rc));
  }
  // The child starts with default signal handling and nothing blocked, whatever this process
  // (GLib, WebKit) has set up for itself.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&setup.attr_, &none);
  posix_spawnattr_setsigdefault(&setup.attr_, &all);
  posix_spawnattr_setflags(&setup.attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  int rc = posix_spawnp(&started.pid, spec.program.c_str(), &setup.actions_, &setup.attr_,
                        argv.data(), environ);
  if (rc != 0) return std::unexpected(os_text(rc));
  return started;
}

// Waits for the child; -1 when a signal ended it.
std::expected<int, std::string> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(os_text(errno));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads both output pipes to their end together, so that a child filling one pipe while we wait
// on the other cannot stall either side.
void drain(Started& started, ProcessOutput& output) {
  struct Stream {
    UniqueFd* fd;
    std::string* text;
  };
  std::array<Stream, 2> streams{{{&started.out, &output.out}, {&started.err, &output.err}}};
  char buffer[16384];
  for (;;) {
    std::array<pollfd, 2> polls{};
    nfds_t count = 0;
    std::array<Stream*, 2> polled{};
    for (auto& stream : streams) {
      if (stream.fd->get() < 0) continue;
      polls[count] = pollfd{stream.fd->get(), POLLIN, 0};
      polled[count++] = &stream;
    }
    if (count == 0) return;
    if (::poll(polls.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (polls[i].revents == 0) continue;
      ssize_t got = ::read(polls[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        polled[i]->text->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        polled[i]->fd->reset();
      }
    }
  }
}

// Whether `pid` has ended and is reaped (or is no child of ours any more).
bool reaped(pid_t pid) {
  int status;
  pid_t done = ::waitpid(pid, &status, WNOHANG);
  return done == pid || (done < 0 && errno == ECHILD);
}

int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

// One thread for all children of the starter, polling their process descriptors and a wake-up
// descriptor. Each child is reaped by its own pid: waiting for any child would steal the exit
// statuses of children that GLib or WebKit wait for. A child without a process descriptor (the
// kernel has none, or descriptors ran out) is kept as a straggler and reaped without blocking
// whenever the thread wakes and at each start.
struct ProcessStarter::Reaper {
  std::mutex mutex;
  std::vector<std::pair<pid_t, UniqueFd>> arrived;  // not yet seen by the thread
  std::vector<pid_t> stragglers;
  UniqueFd wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  bool stopped = false;
  std::jthread thread;  // last: stopped and joined before the rest goes

  void stop() {
    std::jthread ending;
    {
      std::lock_guard lock(mutex);
      stopped = true;
      ending = std::move(thread);
    }
  }

  void notify() {
    const std::uint64_t one = 1;
    (void)!::write(wake.get(), &one, sizeof one);
  }

  void reap_stragglers() {
    std::lock_guard lock(mutex);
    std::erase_if(stragglers, reaped);
  }

  void watch(pid_t pid) {
    UniqueFd pidfd(open_pidfd(pid));
    std::lock_guard lock(mutex);
    if (!pidfd || !wake || stopped) {
      stragglers.push_back(pid);
      return;
    }
    if (!thread.joinable()) {
      try {
        thread = std::jthread([this](std::stop_token stop) { loop(stop); });
      } catch (const std::system_error&) {
        stragglers.push_back(pid);
        return;
      }
    }
    arrived.emplace_back(pid, std::move(pidfd));
    notify();
  }

  void loop(const std::stop_token& stop) {
    std::stop_callback on_stop(stop, [this] { notify(); });
    std::vector<std::pair<pid_t, UniqueFd>> children;
    std::vector<pollfd> polls;
    while (!stop.stop_requested()) {
      {
        std::lock_guard lock(mutex);
        for (auto& child : arrived) children.push_back(std::move(child));
        arrived.clear();
        std::erase_if(stragglers, reaped);
      }
      std::erase_if(children, [](const auto& child) { return reaped(child.first); });
      polls.assign(1, pollfd{wake.get(), POLLIN, 0});
      for (const auto& child : children) polls.push_back(pollfd{child.second.get(), POLLIN, 0});
      if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) return;
      std::uint64_t count;
      (void)!::read(wake.get(), &count, sizeof count);
    }
  }
};

ProcessStarter::ProcessStarter() : reaper_(std::make_unique<Reaper>()) {}
ProcessStarter::~ProcessStarter() = default;

void ProcessStarter::stop() { reaper_->stop(); }

std::expected<void, std::string> ProcessStarter::spawn(const ProcessSpec& spec) {
  reaper_->reap_stragglers();
  auto started = start(spec, false);
  if (!started) return std::unexpected(started.error());
  reaper_->watch(started->pid);
  return {};
}

std::expected<ProcessOutput, std::string> run(const ProcessSpec& spec) {
  auto started = start(spec, true);
  if (!started) return std::unexpected(started.error());
  ProcessOutput output;
  drain(*started, output);
  auto status = wait_for(started->pid);
  if (!status) return std::unexpected(status.error());
  output.exit_status = *status;
  return output;
}

}  // namespace orvik::os
