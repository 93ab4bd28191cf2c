// One owning pointer for GObjects: takes a reference it already holds (adopt) or adds one
// (retain), and drops it when destroyed. No bare unref in the shell's code.
#pragma once

#include <glib-object.h>

#include <utility>

namespace orvik::shell::gtk {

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
  void reset() { GObjectPtr().swap_with(*this); }

 private:
  explicit GObjectPtr(T* p) : p_(p) {}
  void swap_with(GObjectPtr& o) { std::swap(p_, o.p_); }
  T* p_ = nullptr;
};

}  // namespace orvik::shell::gtk
