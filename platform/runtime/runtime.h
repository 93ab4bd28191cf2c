// The program's task run time: asynchronous tasks on a small pool of worker threads, and a
// separate, growing pool of blocking workers for work that waits (network, processes, the
// credential store). A task hands blocking work over and is called back on a task worker once
// it is done, so no task worker sits idle while the blocking work runs. Work the run time drops
// before it runs (at shutdown) is reported to its waiter as Dropped instead of vanishing.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvik::runtime {

// The run time dropped the work before it ran (it was shutting down or already shut down).
struct Dropped {};

struct RuntimeOptions {
  std::size_t task_workers = 0;        // 0: two to four, by the machine's cores
  std::size_t max_blocking_workers = 64;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();  // shuts down
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The process's run time, started on first use; lives until the process ends.
  static Runtime& global();

  // Runs `task` on a task worker. After shutdown the task is destroyed unrun (whatever it
  // captured is released, so a captured responder rejects its call).
  void spawn(std::function<void()> task);

  // Runs `work` on a blocking worker, then `then(result)` on a task worker. When the work is
  // dropped before it runs, `then(std::unexpected(Dropped{}))` is called instead: on the thread
  // that shuts the run time down, or at once on the caller's thread when it already is.
  template <class T>
  void spawn_blocking(std::function<T()> work,
                      std::function<void(std::expected<T, Dropped>)> then);

  // Stops taking work, drops what is queued (reporting blocking work as Dropped), and waits
  // for the tasks that are running. Blocking work already running finishes on its own thread;
  // its `then` then runs there. Idempotent.
  void shutdown();

  bool is_shut_down() const;

 private:
  // Type-erased core of spawn_blocking: `run` runs on a blocking worker and returns the
  // continuation to run on a task worker; `dropped` is called when `run` never runs.
  void spawn_blocking_erased(std::function<std::function<void()>()> run,
                             std::function<void()> dropped);

  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with blocking workers that outlive shutdown
};

template <class T>
void Runtime::spawn_blocking(std::function<T()> work,
                             std::function<void(std::expected<T, Dropped>)> then) {
  auto shared_then = std::make_shared<std::function<void(std::expected<T, Dropped>)>>(
      std::move(then));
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
