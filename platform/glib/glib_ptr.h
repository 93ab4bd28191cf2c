// Owners for what GLib hands out, so that the platform layers write no release by hand.
//
// - GObjectPtr<T> holds one reference to a GObject, or to an object through an interface it
//   implements (GAsyncResult). adopt() takes a reference the caller already has (a transfer-full
//   return value); retain() adds one (a transfer-none value to be kept). A copy adds a reference,
//   a move hands it on, reset() drops it. A floating object (a GInitiallyUnowned such as a widget
//   fresh from its _new) is held as adopt(g_object_ref_sink(p)). The shell's widgets are not held
//   at all: a toplevel belongs to GTK until gtk_widget_destroy, a child to its container.
// - UniquePtr<T, release> is a std::unique_ptr that calls the GLib function releasing a T that
//   is no GObject: GBytes, GHashTable, GSource, GMainContext, a boxed type's unref.
//
// Both are for members and for values that are returned, moved or stored. A function's locals
// use GLib's own g_autoptr(GError), g_autofree gchar*, g_autoptr(GBytes), g_auto(GStrv), which
// need no type of ours and read as GLib's documentation does.
//
// A reference is dropped on the thread that destroys its owner: the owner of an object that must
// be released on the GTK main thread has to be destroyed there.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace orvik::glib {

template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  static GObjectPtr adopt(T* p) { return GObjectPtr(p); }
  static GObjectPtr retain(T* p) {
    if (p) g_object_ref(p);
    return GObjectPtr(p);
  }
  GObjectPtr(const GObjectPtr& o) : p_(o.p_) {
    if (p_) g_object_ref(p_);
  }
  GObjectPtr(GObjectPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~GObjectPtr() {
    if (p_) g_object_unref(p_);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Empty before the reference goes, as g_clear_object leaves it: what the last unref runs
  // (a finalizer, a notify) never sees a dangling pointer here.
  void reset() { GObjectPtr dropped = std::move(*this); }

 private:
  explicit GObjectPtr(T* p) : p_(p) {}
  T* p_ = nullptr;
};

template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T* p) const {
    Release(p);
  }
};

template <class T, auto Release>
using UniquePtr = std::unique_ptr<T, Releaser<Release>>;

}  // namespace orvik::glib
