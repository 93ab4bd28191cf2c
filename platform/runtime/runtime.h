// The program's task run time: asynchronous tasks on a small pool of worker threads, and a
// separate, growing pool of blocking workers for work that waits (network, processes, the
// credential store). A task hands blocking work over and is called back on a task worker once
// it is done, so no task worker sits idle while the blocking work runs. Work the run time drops
// before it runs (at shutdown) is reported to its waiter as Dropped instead of vanishing.
//
// The run time also owns the program's long-running threads of its own (a watcher, a timer):
// each gets a stop token, and shutdown asks them to stop and joins them. Every thread the run
// time starts has ended once wait_for_blocking_work() (or the destructor) returns, so nothing it
// ran outlives its owner.
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

namespace orvik::runtime {

// The run time dropped the work before it ran (it was shutting down or already shut down).
struct Dropped {};

struct RuntimeOptions {
  std::size_t task_workers = 0;  // 0: two to four, by the machine's cores
  std::size_t max_blocking_workers = 64;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();  // shuts down and waits for the blocking work
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `task` on a task worker. After shutdown the task is destroyed unrun (whatever it
  // captured is released, so a captured responder rejects its call).
  void spawn(std::function<void()> task);

  // Runs `work` on a blocking worker, then `then(result)` on a task worker. When the work is
  // dropped before it runs, `then(std::unexpected(Dropped{}))` is called instead: on the thread
  // that shuts the run time down, or at once on the caller's thread when it already is.
  template <class T>
  void spawn_blocking(std::function<T()> work, std::function<void(std::expected<T, Dropped>)> then);

  // Starts a thread of its own running `body`, which should return soon after its token is
  // asked to stop. The error is the system's text when no thread can be started; after
  // shutdown, "the run time has shut down".
  std::expected<void, std::string> start_thread(std::function<void(std::stop_token)> body);

  // Stops taking work, drops what is queued (reporting blocking work as Dropped), asks the
  // threads of start_thread() to stop, and waits for them and for the running tasks. Blocking
  // work already running goes on to its end on its own thread, where its `then` then runs: a
  // shutdown is not held up by an HTTP request waiting for its time-out. Idempotent. Called
  // from one of the run time's own threads, it cannot wait for that thread, which then ends on
  // its own.
  void shutdown();

  // After shutdown(): waits for the blocking work still running, each bounded by its own
  // time-outs, so that what it holds (a page call's responder) is settled before its owner goes.
  void wait_for_blocking_work();

  bool is_shut_down() const;

 private:
  // Type-erased core of spawn_blocking: `run` runs on a blocking worker and returns the
  // continuation to run on a task worker; `dropped` is called when `run` never runs.
  void spawn_blocking_erased(std::function<std::function<void()>()> run,
                             std::function<void()> dropped);

  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with a thread that shut the run time down itself
};

// Sleeps for `duration` unless `token` is asked to stop first. True when the whole time passed.
bool sleep_unless_stopped(const std::stop_token& token, std::chrono::nanoseconds duration);

template <class T>
void Runtime::spawn_blocking(std::function<T()> work,
                             std::function<void(std::expected<T, Dropped>)> then) {
  auto shared_then =
      std::make_shared<std::function<void(std::expected<T, Dropped>)>>(std::move(then));
  auto run = [work = std::move(work), shared_then]() -> std::function<void()> {
    if constexpr (std::is_void_v<T>) {
      work();
      return [shared_then] { (*shared_then)(std::expected<void, Dropped>{}); };
    } else {
      auto value = std::make_shared<T>(work());
      return [shared_then, value]() mutable {
        (*shared_then)(std::expected<T, Dropped>(std::move(*value)));
      };
    }
  };
  auto dropped = [shared_then] { (*shared_then)(std::unexpected(Dropped{})); };
  spawn_blocking_erased(std::move(run), std::move(dropped));
}

}  // namespace orvik::runtime
