// Main-thread dispatch over GLib's default main context.
//
// Work from other threads waits in one queue behind one source of the context, above the
// default priority: a command answered on a worker reaches its page at once, not behind
// whatever else is pending at the default priority, and a post costs a lock and, when the
// queue was empty, one wake-up of the loop, not a new source.
#include "platform/shell/gtk/main_thread.h"

#include <glib.h>

#include <utility>

namespace orvik::shell::gtk {

namespace {
// A page round trip takes some hundred microseconds; a task's answer comes well within this.
constexpr auto kHotWait = std::chrono::microseconds(250);
}  // namespace

struct MainThread::Source {
  GSource base;
  MainThread* owner;
};

MainThread::MainThread()
    : main_id_(std::this_thread::get_id()), context_(g_main_context_ref(g_main_context_default())) {
  static GSourceFuncs funcs = {
      [](GSource* s, gint* timeout) -> gboolean {
        MainThread* owner = reinterpret_cast<Source*>(s)->owner;
        if (owner->has_work()) return TRUE;
        const bool hot = owner->hot_until_ > std::chrono::steady_clock::now();
        *timeout = hot ? 0 : -1;
        return FALSE;
      },
      [](GSource* s) -> gboolean { return reinterpret_cast<Source*>(s)->owner->has_work(); },
      [](GSource* s, GSourceFunc, gpointer) -> gboolean {
        reinterpret_cast<Source*>(s)->owner->drain();
        return G_SOURCE_CONTINUE;
      },
      nullptr,
      nullptr,
      nullptr};
  source_.reset(g_source_new(&funcs, sizeof(Source)));
  reinterpret_cast<Source*>(source_.get())->owner = this;
  g_source_set_priority(source_.get(), G_PRIORITY_HIGH);
  g_source_set_name(source_.get(), "orvik main-thread queue");
  g_source_attach(source_.get(), context_.get());
}

MainThread::~MainThread() {
  end();
  g_source_destroy(source_.get());
}

void MainThread::expect_work() { hot_until_ = std::chrono::steady_clock::now() + kHotWait; }

bool MainThread::has_work() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

void MainThread::drain() {
  // Only what is queued now: work that posts more work lets the loop's other sources in first.
  std::deque<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    work.swap(queue_);
  }
  for (auto& item : work) {
    item();
    item = nullptr;
  }
}

bool MainThread::post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (!ended_) {
      wake = queue_.empty();
      queue_.push_back(std::move(work));
      work = nullptr;
    }
  }
  if (work) {
    work = nullptr;  // released outside the lock
    return false;
  }
  if (wake) g_main_context_wakeup(context_.get());
  return true;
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
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    waits = waits_;
    dropped.swap(queue_);
  }
  for (const auto& wait : waits) {
    std::lock_guard lock(wait->mutex);
    wait->done = true;
    wait->cv.notify_all();
  }
  dropped.clear();  // outside the lock: what they hold may post (and be refused)
}

bool MainThread::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace orvik::shell::gtk
