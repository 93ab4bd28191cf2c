// Waiting for one asynchronous GIO operation from a blocking call: the operation runs on a private
// main context of the calling thread, so it needs no main loop elsewhere, and it is cancelled when
// its deadline passes. For the platform layers that sit on GLib (credential store, proxy look-up).
#pragma once

#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace orvik::os::glib {

// Starts the operation, giving it a cancellable and the completion callback with its user data,
// and waits for the completion. At the deadline the cancellable is cancelled and the wait goes on
// until the operation reports (GIO operations report a cancellation promptly), so the callback
// never runs after this returns. Returns the operation's result (a new reference) for its _finish
// function.
using AsyncStart = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;
GAsyncResult* wait_for_async(std::chrono::steady_clock::time_point deadline, const AsyncStart& start);

}  // namespace orvik::os::glib
