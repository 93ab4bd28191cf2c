// Private main contexts, pushed as the thread's default so that the operations' callbacks are
// dispatched here and nowhere else.
#include "platform/os/glib/async_wait.h"

namespace orvik::os::glib {
namespace {

struct Wait {
  orvik::glib::GObjectPtr<GAsyncResult> result;
  orvik::glib::GObjectPtr<GCancellable> cancellable;
};

// The result is lent to the callback; it is kept for the _finish function.
void on_done(GObject*, GAsyncResult* result, gpointer data) {
  static_cast<Wait*>(data)->result = orvik::glib::GObjectPtr<GAsyncResult>::retain(result);
}

gboolean on_deadline(gpointer data) {
  g_cancellable_cancel(static_cast<Wait*>(data)->cancellable.get());
  return G_SOURCE_REMOVE;
}

// Enough rounds for the clean-ups GIO defers; a source that kept re-arming itself must not hold
// the caller forever.
constexpr int kMaxDrainRounds = 1000;

}  // namespace

PrivateMainContext::PrivateMainContext() : context_(g_main_context_new()) {
  g_main_context_push_thread_default(context_.get());
}

PrivateMainContext::~PrivateMainContext() {
  for (int round = 0; round < kMaxDrainRounds && g_main_context_iteration(context_.get(), FALSE);
       ++round) {}
  g_main_context_pop_thread_default(context_.get());
}

orvik::glib::GObjectPtr<GAsyncResult> wait_for_async(const PrivateMainContext& context,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const AsyncStart& start) {
  Wait wait;
  wait.cancellable = orvik::glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  g_autoptr(GSource) timer =
      g_timeout_source_new(static_cast<guint>(std::max<long long>(0, left.count())));
  g_source_set_callback(timer, on_deadline, &wait, nullptr);
  g_source_attach(timer, context.get());

  start(wait.cancellable.get(), on_done, &wait);
  while (!wait.result) g_main_context_iteration(context.get(), TRUE);

  // Off the context before `wait` goes: the timer's callback points at it.
  g_source_destroy(timer);
  return std::move(wait.result);
}

}  // namespace orvik::os::glib
