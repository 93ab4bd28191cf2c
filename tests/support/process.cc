// Child processes of end-to-end tests: posix_spawn into a process group of their own, waits
// on a pidfd, output captured to files.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace orvik::e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::expected<std::filesystem::path, std::string> resolve(
    const std::string& program, const std::map<std::string, std::string>& env) {
  if (program.find('/') != std::string::npos) return std::filesystem::path(program);
  auto it = env.find("PATH");
  std::string path = it == env.end() ? "/usr/bin:/bin" : it->second;
  std::size_t start = 0;
  // The <= lets the last part through: "/a::/b" gives "/a", "" and "/b", after which start is 7,
  // past the size of 6. The empty part is skipped, so it never stands for the current folder.
  while (start <= path.size()) {
    auto end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::filesystem::path dir = path.substr(start, end - start);
    if (!dir.empty()) {
      auto candidate = dir / program;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return std::unexpected("not found on the sandbox's PATH: " + program);
}

// Clamped for poll(), which takes a negative time-out as endless: a past deadline gives 0, a far
// one at most 1 << 30, which fits an int. Less than one millisecond left also counts as expired.
int remaining_ms(Clock::time_point deadline) {
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

}  // namespace

std::string to_string(const ExitStatus& status) {
  if (status.signal != 0) return "killed by signal " + std::to_string(status.signal);
  return "exit code " + std::to_string(status.code);
}

std::expected<Process, std::string> Process::start(const Sandbox& sandbox,
                                                   const std::string& program,
                                                   ProcessOptions options) {
  auto env = sandbox.environment();
  for (const auto& [name, value] : options.env) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  auto path = resolve(program, env);
  if (!path) return std::unexpected(path.error());

  Process p;
  const auto stem = sandbox.next_log_stem(path->filename().string());
  p.stdout_path_ = stem.string() + ".stdout";
  p.stderr_path_ = stem.string() + ".stderr";
  const auto cwd = options.cwd.empty() ? sandbox.home() : options.cwd;

  int stdin_pipe[2] = {-1, -1};
  if (options.stdin_text && ::pipe2(stdin_pipe, O_CLOEXEC) != 0)
    return std::unexpected(std::string("pipe: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdin_text)
    posix_spawn_file_actions_adddup2(&actions, stdin_pipe[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, p.stdout_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, p.stderr_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // Actions run in the order added, so this comes after the dup2, whose source would otherwise be
  // closed already. It keeps descriptors the test holds open out of the child.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // An inherited mask or an ignored SIGTERM would defeat the gentle first step of kill(), so the
  // child starts with no signal blocked and default handling.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // 0 makes the child the leader of a new group whose id is its pid; kill() and reap() rely on
  // that when they signal -pid_.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arg_storage{program};
  arg_storage.insert(arg_storage.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : arg_storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_storage;
  for (const auto& [name, value] : env) env_storage.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, path->c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (stdin_pipe[0] >= 0) ::close(stdin_pipe[0]);
  if (rc != 0) {
    if (stdin_pipe[1] >= 0) ::close(stdin_pipe[1]);
    return std::unexpected("cannot start " + path->string() + ": " + std::strerror(rc));
  }
  // From here p owns the child, and a path that drops p kills it. The pid has not been reaped yet,
  // so it cannot have been reused when the pidfd is opened.
  p.pid_ = pid;
  p.end_group_on_exit_ = options.end_group_on_exit;
  p.pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (options.stdin_text) {
    const std::string& text = *options.stdin_text;
    std::size_t off = 0;
    // The text is written before start() returns, so input larger than the pipe's buffer would
    // wait here for the child to read. Closing the write end then gives the child its end of file.
    while (off < text.size()) {
      auto n = ::write(stdin_pipe[1], text.data() + off, text.size() - off);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
    ::close(stdin_pipe[1]);
  }
  return p;
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The process held until now is killed first. The exchanges then leave other without pid or
    // descriptor, so its destructor does nothing to the child.
    release();
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::exchange(other.pidfd_, -1);
    end_group_on_exit_ = other.end_group_on_exit_;
    status_ = std::exchange(other.status_, std::nullopt);
    stdout_path_ = std::move(other.stdout_path_);
    stderr_path_ = std::move(other.stderr_path_);
  }
  return *this;
}

Process::~Process() { release(); }

void Process::release() {
  // Skipped for an empty object, where -pid_ would be 1, another process. Otherwise this can block
  // for the whole grace period when the program ignores SIGTERM.
  if (pid_ > 0) kill();
  if (pidfd_ >= 0) ::close(pidfd_);
  pid_ = -1;
  pidfd_ = -1;
}

void Process::reap(int wait_status) {
  if (WIFSIGNALED(wait_status))
    status_ = ExitStatus{-1, WTERMSIG(wait_status)};
  else
    status_ = ExitStatus{WEXITSTATUS(wait_status), 0};
  // Helpers the program started (the web view's processes) share its group; none outlives it.
  if (end_group_on_exit_) ::kill(-pid_, SIGKILL);
}

bool Process::running() { return !wait_for(std::chrono::milliseconds(0)); }

std::optional<ExitStatus> Process::wait_for(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int st = 0;
    // Checked before the deadline, so a time-out of 0 is a plain look, and a process that ends
    // during the last poll() is still seen.
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      reap(st);
      return status_;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    const int left = remaining_ms(deadline);
    if (left == 0) return std::nullopt;
    pollfd p{pidfd_, POLLIN, 0};
    ::poll(&p, 1, left);
  }
}

ExitStatus Process::kill(std::chrono::milliseconds grace) {
  if (auto s = wait_for(std::chrono::milliseconds(0))) return *s;
  ::kill(-pid_, SIGTERM);
  if (auto s = wait_for(grace)) return *s;
  ::kill(-pid_, SIGKILL);
  if (auto s = wait_for(std::chrono::seconds(10))) return *s;
  // Not seen to end even after SIGKILL: this result is assumed, and status_ stays empty.
  return ExitStatus{-1, SIGKILL};
}

bool Process::wait_for_output(Stream stream, std::string_view text,
                              std::chrono::milliseconds timeout) {
  const auto& path = stream == Stream::Stdout ? stdout_path_ : stderr_path_;
  const auto deadline = Clock::now() + timeout;
  // The watch is set before the first read, so a write that lands between reading and poll() still
  // wakes the loop.
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0) ::inotify_add_watch(watch, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
  bool found = false;
  for (;;) {
    if (read_file(path).find(text) != std::string::npos) {
      found = true;
      break;
    }
    if (!running()) {
      // The program may have printed the text after the read above and then ended, so the finished
      // file is read once more.
      found = read_file(path).find(text) != std::string::npos;
      break;
    }
    const int left = remaining_ms(deadline);
    if (left == 0) break;
    pollfd fds[2] = {{watch, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    // Without inotify, look again every 50 ms.
    ::poll(fds, 2, watch >= 0 ? left : std::min(left, 50));
    char buf[4096];
    // Events left unread would make the next poll() return at once; the non-blocking read stops
    // when the queue is empty.
    while (watch >= 0 && ::read(watch, buf, sizeof buf) > 0) {}
  }
  if (watch >= 0) ::close(watch);
  return found;
}

std::string Process::stdout_text() const { return read_file(stdout_path_); }
std::string Process::stderr_text() const { return read_file(stderr_path_); }

std::expected<RunResult, std::string> run(const Sandbox& sandbox, const std::string& program,
                                          ProcessOptions options,
                                          std::chrono::milliseconds timeout) {
  auto p = Process::start(sandbox, program, std::move(options));
  if (!p) return std::unexpected(p.error());
  auto status = p->wait_for(timeout);
  // A time-out is an error, but a program that ends with a non-zero code still gives a RunResult,
  // so callers check its status themselves.
  if (!status) {
    p->kill();
    return std::unexpected(program + " did not end within " + std::to_string(timeout.count()) +
                           " ms");
  }
  return RunResult{*status, p->stdout_text(), p->stderr_text()};
}

}  // namespace orvik::e2e
