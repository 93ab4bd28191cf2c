// Waiting for asynchronous GIO operations from a blocking call: the operations run on a private
// main context of the calling thread, so they need no main loop elsewhere, and each is cancelled
// when its deadline passes. For the platform layers that sit on GLib (credential store, proxy
// look-up).
#pragma once

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/glib/glib_ptr.h"

namespace orvik::os::glib {

// A main context of this thread alone, the thread's default for the scope. GIO objects made in the
// scope attach their callbacks and deferred clean-ups (a D-Bus proxy's signal subscriptions are
// released through idle callbacks) to it; the destructor runs what is pending before dropping the
// context, so nothing is left behind. Make it before any GIO object it should serve, so that it
// outlives them.
class PrivateMainContext {
 public:
  PrivateMainContext();
  ~PrivateMainContext();
  PrivateMainContext(const PrivateMainContext&) = delete;
  PrivateMainContext& operator=(const PrivateMainContext&) = delete;
  GMainContext* get() const { return context_.get(); }

 private:
  orvik::glib::UniquePtr<GMainContext, g_main_context_unref> context_;
};

// Starts the operation on the context, giving it a cancellable and the completion callback with
// its user data, and waits for the completion. At the deadline the cancellable is cancelled and
// the wait goes on until the operation reports (GIO operations report a cancellation promptly),
// so the callback never runs after this returns. Returns the operation's result for its _finish
// function.
using AsyncStart = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
orvik::glib::GObjectPtr<GAsyncResult> wait_for_async(const PrivateMainContext& context,
                                                     std::chrono::steady_clock::time_point deadline,
                                                     const AsyncStart& start);

}  // namespace orvik::os::glib
