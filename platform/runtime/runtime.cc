// The task workers and the blocking pool behind orvik::runtime::Runtime.
//
// Task workers are a fixed few threads, started with the first task, taking tasks from one
// queue. Blocking workers are started on demand when no idle one is waiting, up to a limit, and
// end after a while without work; one that ends hands its thread to the next caller (or to
// shutdown) to be joined, since a thread cannot join itself. Blocking work already running at
// shutdown is waited for only by wait_for_blocking_work() and the destructor: whatever that work
// holds (a page call's responder) must still exist when it finishes, and each such call is bounded
// by its own time-outs.
#include "platform/runtime/runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace orvik::runtime {

namespace {
constexpr auto kBlockingKeepAlive = std::chrono::seconds(10);
// How long a task worker stays awake after a task, watching for the next one. Page calls come
// in runs, each answered before the page sends the next; a worker that sleeps between them has
// to be woken for every one, which costs each call a thread wake-up. Longer than a page round
// trip, and only one worker at a time.
constexpr auto kTaskSpin = std::chrono::microseconds(250);

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// A task or blocking work that throws would end the process from its worker thread. Callers
// answer their own failures; what still escapes is reported in one line and the worker goes on
// (whatever the work held, a responder included, is released and answers for itself).
template <class F>
void run_guarded(F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvik runtime: a task ended with an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "orvik runtime: a task ended with an exception\n");
  }
}
}  // namespace

struct Runtime::Impl : std::enable_shared_from_this<Runtime::Impl> {
  struct BlockingItem {
    std::function<std::function<void()>()> run;
    std::function<void()> dropped;
  };

  mutable std::mutex mutex;
  std::condition_variable task_ready;
  std::condition_variable blocking_ready;
  std::deque<std::function<void()>> tasks;
  std::atomic<std::size_t> queued{0};  // tasks.size(), readable without the lock
  std::atomic<bool> spinning{false};   // a task worker is watching `queued`
  std::atomic<bool> stop_requested{false};
  std::deque<BlockingItem> blocking;
  std::vector<std::thread> task_threads;  // started with the first task
  std::size_t task_workers = 0;
  std::map<std::thread::id, std::thread> blocking_threads_by_id;
  std::vector<std::thread> ended_blocking;  // ended on their own, waiting to be joined
  std::vector<std::jthread> own_threads;    // start_thread()
  std::size_t idle_blocking = 0;
  std::size_t max_blocking = 64;
  bool stopping = false;

  void task_loop() {
    for (;;) {
      watch_for_task();
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        task_ready.wait(lock, [&] { return stopping || !tasks.empty(); });
        if (stopping) return;  // queued tasks are dropped by shutdown()
        task = std::move(tasks.front());
        tasks.pop_front();
        queued.store(tasks.size());
      }
      run_guarded(task);
      task = nullptr;
    }
  }

  // One worker at a time watches for the next task for a moment before it sleeps. A task
  // pushed while it watches needs no wake-up: the watcher takes the lock and finds it (it
  // stops watching before it looks under the lock, and push_task looks at `spinning` after
  // queueing under the lock).
  void watch_for_task() {
    bool idle = false;
    if (!spinning.compare_exchange_strong(idle, true)) return;
    const auto until = std::chrono::steady_clock::now() + kTaskSpin;
    while (queued.load() == 0 && !stop_requested.load() && std::chrono::steady_clock::now() < until)
      cpu_relax();
    spinning.store(false);
  }

  // Queues a task; false (task untouched) once stopping.
  bool push_task(std::function<void()>& task) {
    std::size_t waiting = 0;
    {
      std::lock_guard lock(mutex);
      if (stopping) return false;
      // An application that never hands a task over starts no task worker.
      if (task_threads.empty()) {
        task_threads.reserve(task_workers);
        for (std::size_t i = 0; i < task_workers; ++i)
          task_threads.emplace_back([impl = shared_from_this()] { impl->task_loop(); });
      }
      tasks.push_back(std::move(task));
      waiting = tasks.size();
      queued.store(waiting);
    }
    if (!spinning.load() || waiting > 1) task_ready.notify_one();
    return true;
  }

  static void blocking_loop(std::shared_ptr<Impl> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      ++self->idle_blocking;
      bool woke = self->blocking_ready.wait_for(
          lock, kBlockingKeepAlive, [&] { return self->stopping || !self->blocking.empty(); });
      --self->idle_blocking;
      if (!woke || self->stopping) break;
      BlockingItem item = std::move(self->blocking.front());
      self->blocking.pop_front();
      lock.unlock();
      std::function<void()> then;
      run_guarded([&] { then = item.run(); });
      if (!then) then = std::move(item.dropped);  // the work threw: its waiter still hears
      item = {};
      // The continuation goes to a task worker; once the run time is stopping it runs here,
      // so the waiter still hears of its result.
      if (!self->push_task(then)) run_guarded(then);
      then = nullptr;
      lock.lock();
    }
    // Under the lock: the one that joins takes the thread only after this.
    auto own = self->blocking_threads_by_id.find(std::this_thread::get_id());
    if (own != self->blocking_threads_by_id.end()) {
      self->ended_blocking.push_back(std::move(own->second));
      self->blocking_threads_by_id.erase(own);
    }
  }
};

namespace {

// Joins `threads`, all but the calling thread's own, which cannot wait for itself and ends on
// its own once it returns.
template <class Thread>
void join_all(std::vector<Thread>& threads) {
  for (auto& t : threads) {
    if (!t.joinable()) continue;
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
  threads.clear();
}

}  // namespace

Runtime::Runtime(RuntimeOptions options) : impl_(std::make_shared<Impl>()) {
  std::size_t workers = options.task_workers;
  if (workers == 0) {
    workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
  }
  impl_->max_blocking = std::max<std::size_t>(1, options.max_blocking_workers);
  impl_->task_workers = workers;
}

Runtime::~Runtime() {
  shutdown();
  wait_for_blocking_work();
}

void Runtime::spawn(std::function<void()> task) {
  if (!impl_->push_task(task)) task = nullptr;  // released unrun
}

void Runtime::spawn_blocking_erased(std::function<std::function<void()>()> run,
                                    std::function<void()> dropped) {
  std::vector<std::thread> ended;
  {
    std::lock_guard lock(impl_->mutex);
    ended.swap(impl_->ended_blocking);
    if (!impl_->stopping) {
      impl_->blocking.push_back({std::move(run), std::move(dropped)});
      if (impl_->idle_blocking < impl_->blocking.size() &&
          impl_->blocking_threads_by_id.size() < impl_->max_blocking) {
        // Started under the lock, so the worker is registered before it can look itself up.
        std::thread worker(Impl::blocking_loop, impl_);
        const std::thread::id id = worker.get_id();
        impl_->blocking_threads_by_id.emplace(id, std::move(worker));
      } else {
        impl_->blocking_ready.notify_one();
      }
      run = nullptr;
    }
  }
  join_all(ended);
  if (run) dropped();
}

std::expected<void, std::string> Runtime::start_thread(std::function<void(std::stop_token)> body) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->stopping) return std::unexpected(std::string("the run time has shut down"));
  try {
    impl_->own_threads.emplace_back(std::move(body));
  } catch (const std::system_error& e) {
    return std::unexpected(std::string(e.what()));
  }
  return {};
}

void Runtime::shutdown() {
  std::deque<std::function<void()>> tasks;
  std::deque<Impl::BlockingItem> blocking;
  std::vector<std::thread> threads;
  std::vector<std::jthread> own;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    impl_->stop_requested.store(true);
    tasks.swap(impl_->tasks);
    impl_->queued.store(0);
    blocking.swap(impl_->blocking);
    threads.swap(impl_->task_threads);
    own.swap(impl_->own_threads);
  }
  for (auto& t : own) t.request_stop();
  impl_->task_ready.notify_all();
  impl_->blocking_ready.notify_all();
  join_all(threads);
  for (auto& item : blocking) item.dropped();
  blocking.clear();
  tasks.clear();  // released unrun, outside the lock
  join_all(own);
}

void Runtime::wait_for_blocking_work() {
  // The blocking workers end once their current work is done; none starts after `stopping`.
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->stopping) return;
    threads.swap(impl_->ended_blocking);
    for (auto& [id, worker] : impl_->blocking_threads_by_id) threads.push_back(std::move(worker));
    impl_->blocking_threads_by_id.clear();
  }
  join_all(threads);
}

bool Runtime::is_shut_down() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->stopping;
}

bool sleep_unless_stopped(const std::stop_token& token, std::chrono::nanoseconds duration) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  (void)woken.wait_for(lock, token, duration, [] { return false; });
  return !token.stop_requested();
}

}  // namespace orvik::runtime
