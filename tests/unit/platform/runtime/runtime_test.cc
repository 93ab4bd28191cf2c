// The run time: tasks run on task workers, blocking work on its own pool with its continuation
// back on a task worker, and work dropped at shutdown reports Dropped instead of vanishing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/runtime/runtime.h"

namespace orvik::runtime {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeTest, TasksRunOnWorkerThreads) {
  Runtime rt({.task_workers = 2});
  std::promise<std::thread::id> ran;
  rt.spawn([&] { ran.set_value(std::this_thread::get_id()); });
  auto id = ran.get_future().get();
  EXPECT_NE(id, std::this_thread::get_id());
}

TEST(RuntimeTest, BlockingWorkDoesNotHoldATaskWorker) {
  // One task worker: while a blocking job waits, another task must still run.
  Runtime rt({.task_workers = 1});
  std::promise<void> release;
  auto released = release.get_future().share();
  std::promise<std::expected<int, Dropped>> result;
  std::promise<std::thread::id> then_thread;
  std::promise<std::thread::id> work_thread;
  rt.spawn([&] {
    rt.spawn_blocking<int>(
        [&, released] {
          work_thread.set_value(std::this_thread::get_id());
          released.wait();
          return 42;
        },
        [&](std::expected<int, Dropped> r) {
          then_thread.set_value(std::this_thread::get_id());
          result.set_value(r);
        });
  });
  std::promise<std::thread::id> other;
  rt.spawn([&] { other.set_value(std::this_thread::get_id()); });
  auto task_worker = other.get_future().get();  // ran although the blocking work still waits
  release.set_value();
  auto r = result.get_future().get();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, 42);
  EXPECT_EQ(then_thread.get_future().get(), task_worker);
  EXPECT_NE(work_thread.get_future().get(), task_worker);
}

TEST(RuntimeTest, QueuedBlockingWorkIsReportedDroppedAtShutdown) {
  Runtime rt({.task_workers = 1, .max_blocking_workers = 1});
  std::promise<void> started, release;
  auto released = release.get_future().share();
  std::atomic<int> ran{0}, dropped{0}, completed{0};
  rt.spawn_blocking<void>(
      [&, released] {
        started.set_value();
        released.wait();
      },
      [&](std::expected<void, Dropped> r) { (r ? completed : dropped).fetch_add(1); });
  started.get_future().wait();
  for (int i = 0; i < 3; ++i) {
    rt.spawn_blocking<int>(
        [&] {
          ran.fetch_add(1);
          return i;
        },
        [&](std::expected<int, Dropped> r) { (r ? completed : dropped).fetch_add(1); });
  }
  std::thread shut([&] { rt.shutdown(); });
  shut.join();  // does not wait for the running blocking job
  EXPECT_EQ(dropped.load(), 3);
  EXPECT_EQ(ran.load(), 0);
  release.set_value();
  // The running job finishes on its own thread and still reports its value.
  for (int i = 0; i < 200 && completed.load() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(completed.load(), 1);
}

TEST(RuntimeTest, WorkAfterShutdownIsDroppedAtOnce) {
  Runtime rt;
  rt.shutdown();
  EXPECT_TRUE(rt.is_shut_down());
  bool dropped = false;
  rt.spawn_blocking<int>([] { return 1; }, [&](std::expected<int, Dropped> r) { dropped = !r; });
  EXPECT_TRUE(dropped);
  // A task spawned now is released unrun: whatever it holds is destroyed.
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  rt.spawn([held = std::move(held)] { FAIL() << "ran after shutdown"; });
  EXPECT_TRUE(watch.expired());
}

TEST(RuntimeTest, ShutdownFromInsideATaskDoesNotDeadlock) {
  auto rt = std::make_unique<Runtime>(RuntimeOptions{.task_workers = 2});
  std::promise<void> done;
  rt->spawn([&] {
    rt->shutdown();
    done.set_value();
  });
  EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

TEST(RuntimeTest, ManyBlockingJobsAllComplete) {
  Runtime rt({.task_workers = 2, .max_blocking_workers = 4});
  constexpr int kJobs = 200;
  std::atomic<int> sum{0}, count{0};
  std::promise<void> all;
  for (int i = 0; i < kJobs; ++i) {
    rt.spawn_blocking<int>([i] { return i; },
                           [&](std::expected<int, Dropped> r) {
                             sum.fetch_add(*r);
                             if (count.fetch_add(1) + 1 == kJobs) all.set_value();
                           });
  }
  ASSERT_EQ(all.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_EQ(sum.load(), kJobs * (kJobs - 1) / 2);
}

}  // namespace
}  // namespace orvik::runtime
