// The two ways other threads reach the GTK main thread: post work and go on, or run work and
// wait for it. Waits fail instead of hanging once the loop has ended.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace orvik::shell::gtk {

class MainThread {
 public:
  MainThread();  // the constructing thread is the main thread
  bool is_main() const { return std::this_thread::get_id() == main_id_; }
  // Queues `work` on the main loop, also when called on the main thread. False (work
  // released unrun) once the loop has ended.
  bool post(std::function<void()> work);
  // Runs `work` at once on the main thread, else queues it and waits. False when the loop
  // has ended before the work ran.
  bool run(std::function<void()> work);
  // The loop has ended: every waiting caller is released with false; later calls fail.
  void end();
  bool ended() const;

 private:
  struct Wait {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool ran = false;
  };
  std::thread::id main_id_;
  mutable std::mutex mutex_;
  bool ended_ = false;
  std::set<std::shared_ptr<Wait>> waits_;
};

}  // namespace orvik::shell::gtk
