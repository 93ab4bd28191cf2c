// The owners of GLib objects: an object lives exactly as long as its last owner, whichever way
// the owners were made, copied, moved or reset.
#include "platform/glib/glib_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace orvik::glib {
namespace {

// A plain GObject and a pointer that GObject clears when the object is finalized.
struct Watched {
  Watched() : object(g_object_new(G_TYPE_OBJECT, nullptr)), alive(object) {
    g_object_add_weak_pointer(G_OBJECT(object), &alive);
  }
  ~Watched() {
    if (alive) g_object_remove_weak_pointer(G_OBJECT(object), &alive);
  }
  GObject* raw() const { return G_OBJECT(object); }
  gpointer object;
  gpointer alive;
};

TEST(GObjectPtr, TheObjectGoesWithItsLastOwner) {
  Watched w;
  auto first = GObjectPtr<GObject>::adopt(w.raw());
  {
    GObjectPtr<GObject> copy = first;
    first.reset();
    EXPECT_FALSE(first);
    ASSERT_TRUE(w.alive);
    GObjectPtr<GObject> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved.get(), w.raw());
    ASSERT_TRUE(w.alive);
  }
  EXPECT_FALSE(w.alive);
}

TEST(GObjectPtr, RetainingLeavesTheLenderItsReference) {
  Watched w;
  auto lender = GObjectPtr<GObject>::adopt(w.raw());
  {
    auto kept = GObjectPtr<GObject>::retain(lender.get());
    GObjectPtr<GObject> other;
    other = kept;
    other = GObjectPtr<GObject>();
  }
  ASSERT_TRUE(w.alive);
  lender.reset();
  EXPECT_FALSE(w.alive);
}

TEST(UniquePtr, ReleasesWithTheGivenFunction) {
  bool freed = false;
  {
    UniquePtr<GBytes, g_bytes_unref> bytes(g_bytes_new_with_free_func(
        "x", 1, [](gpointer flag) { *static_cast<bool*>(flag) = true; }, &freed));
    UniquePtr<GBytes, g_bytes_unref> moved = std::move(bytes);
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace orvik::glib
