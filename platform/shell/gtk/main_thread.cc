// Main-thread dispatch over GLib's default main context.
#include "platform/shell/gtk/main_thread.h"

#include <glib.h>

#include <utility>

namespace orvik::shell::gtk {

namespace {

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

MainThread::MainThread() : main_id_(std::this_thread::get_id()) {}

bool MainThread::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (!ended_) {
      g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(work)),
                      free_posted);
      return true;
    }
  }
  work = nullptr;  // released outside the lock
  return false;
}

bool MainThread::run(std::function<void()> work) {
  if (is_main()) {
    if (ended()) return false;
    work();
    return true;
  }
  auto wait = std::make_shared<Wait>();
  {
    std::lock_guard lock(mutex_);
    if (ended_) return false;
    waits_.insert(wait);
  }
  bool posted = post([wait, work = std::move(work)] {
    {
      std::lock_guard lock(wait->mutex);
      if (wait->done) return;  // abandoned when the loop ended
    }
    work();
    std::lock_guard lock(wait->mutex);
    wait->done = wait->ran = true;
    wait->cv.notify_all();
  });
  bool ran = false;
  if (posted) {
    std::unique_lock lock(wait->mutex);
    wait->cv.wait(lock, [&] { return wait->done; });
    ran = wait->ran;
  }
  std::lock_guard lock(mutex_);
  waits_.erase(wait);
  return ran;
}

void MainThread::end() {
  std::set<std::shared_ptr<Wait>> waits;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    waits = waits_;
  }
  for (const auto& wait : waits) {
    std::lock_guard lock(wait->mutex);
    wait->done = true;
    wait->cv.notify_all();
  }
}

bool MainThread::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace orvik::shell::gtk
