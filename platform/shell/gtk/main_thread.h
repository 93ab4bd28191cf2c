// The two ways other threads reach the GTK main thread: post work and go on, or run work and
// wait for it. Waits fail instead of hanging once the loop has ended.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/glib/glib_ptr.h"

namespace orvik::shell::gtk {

class MainThread {
 public:
  MainThread();  // the constructing thread is the main thread; the default main context
  ~MainThread();
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  bool is_main() const { return std::this_thread::get_id() == main_id_; }
  // Queues `work` on the main loop, also when called on the main thread. False (work
  // released unrun) once the loop has ended.
  bool post(std::function<void()> work);
  // Runs `work` at once on the main thread, else queues it and waits. False when the loop
  // has ended before the work ran.
  bool run(std::function<void()> work);
  // The loop has ended: every waiting caller is released with false, queued work is released
  // unrun; later calls fail.
  void end();
  bool ended() const;

  // Main thread: work for the queue is expected from another thread within moments (a page call
  // handed to a task). Until it comes, for a little while, the loop keeps polling instead of
  // sleeping, so the answer does not wait for the main thread to be woken.
  void expect_work();

 private:
  struct Wait {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool ran = false;
  };
  struct Source;
  bool has_work() const;
  void drain();

  std::thread::id main_id_;
  std::chrono::steady_clock::time_point hot_until_{};  // main thread only
  glib::UniquePtr<GMainContext, g_main_context_unref> context_;
  glib::UniquePtr<GSource, g_source_unref> source_;  // released before the context
  mutable std::mutex mutex_;
  bool ended_ = false;
  std::deque<std::function<void()>> queue_;
  std::set<std::shared_ptr<Wait>> waits_;
};

}  // namespace orvik::shell::gtk
