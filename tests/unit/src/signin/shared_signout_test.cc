// The shared sign-out's order of steps, with a store stand-in (the real credential store and the
// service are met in the end-to-end tests).
#include "src/signin/shared_signout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "desktop-shell/shared-signin/src/clock.h"
#include "desktop-shell/shared-signin/src/device_lock.h"
#include "desktop-shell/shared-signin/src/signout_stamp.h"
#include "tests/unit/support/temp_dir.h"

namespace orvik::signin {
namespace {

using namespace std::chrono_literals;

// A store in memory that counts what the sign-out asked of it.
struct FakeStore {
  std::optional<shared_signin::SharedRecord> record;
  bool read_fails = false, remove_fails = false;
  int reads = 0, removes = 0;

  // The closures capture `this`, so the store has to stay alive and in place while the returned
  // operations are in use. Each counter goes up before the failure check, so a failed call is
  // counted as well.
  SignoutStore ops() {
    return {[this]() -> std::expected<std::optional<shared_signin::SharedRecord>, std::string> {
              ++reads;
              if (read_fails) return std::unexpected("cannot read");
              return record;
            },
            [this]() -> std::expected<void, std::string> {
              ++removes;
              if (remove_fails) return std::unexpected("cannot delete");
              record.reset();
              return {};
            }};
  }
};

// The 200 ms is the wait for the device lock; it keeps the test with a held lock short.
SigninContext context_in(const std::filesystem::path& dir) {
  // No HTTPS client: the logout request fails at once, which the sign-out ignores.
  return SigninContext{"svc", "user", dir, 200ms, nullptr};
}

// The text goes in unchanged, so a case can store something that is no number, or a stamp without
// its newline.
void write_stamp_text(const std::filesystem::path& dir, std::string_view text) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "signed-out-at") << text;
}

TEST(SharedSignout, DeletesTheRecordAndWritesANewerStamp) {
  // The result tells whether a record was there: true in the first round, false in the second, and
  // both count as a successful sign-out.
  for (const bool stored : {true, false}) {
    test::TempDir tmp;
    auto context = context_in(tmp.path());
    FakeStore store;
    if (stored) store.record = shared_signin::new_shared_record("u1", "abcdefghijklmnop");
    // Read before the call, so that the new stamp can be bounded from both sides by the same
    // clock: before <= stamp <= now.
    const std::int64_t before = shared_signin::now_ms();
    const auto result = shared_signout(context, store.ops());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, stored);
    EXPECT_EQ(store.removes, 1);  // deleted also when nothing is stored
    EXPECT_FALSE(store.record.has_value());
    const std::int64_t stamp = shared_signin::read_signed_out_at(tmp.path());
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, shared_signin::now_ms());
    std::ifstream in(tmp.path() / "signed-out-at");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::to_string(stamp) + "\n");
    // The lock file is gone once the sign-out has returned, so its absence shows that the lock was
    // given back.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "device.lock"));
  }
}

TEST(SharedSignout, StampFollowsTheStoredOne) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // 3'600'000 ms puts the stored stamp one hour ahead of the clock, far more than the test takes
  // to run.
  const std::int64_t future = shared_signin::now_ms() + 3'600'000;
  struct Case {
    std::string stored;
    std::optional<std::int64_t> exact;  // nullopt: the clock's reading
  };
  // The new stamp has to be greater than the stored one where that is possible. With a stamp one
  // hour ahead, the clock's reading would be smaller, so the stored value plus 1 is written. With
  // 1000 stored, 1001 is far behind the clock and the clock's reading is taken; text that is no
  // number also leaves it to the clock.
  const std::array kCases = {
      Case{std::to_string(future), future + 1},  // the clock stands behind the stored stamp
      Case{"1000\n", std::nullopt}, Case{"garbage", std::nullopt},
      Case{std::to_string(kMax), std::nullopt},  // + 1 wraps; the clock decides
  };
  for (const auto& c : kCases) {
    test::TempDir tmp;
    write_stamp_text(tmp.path(), c.stored);
    auto context = context_in(tmp.path());
    FakeStore store;
    const std::int64_t before = shared_signin::now_ms();
    ASSERT_TRUE(shared_signout(context, store.ops()).has_value());
    const std::int64_t stamp = shared_signin::read_signed_out_at(tmp.path());
    if (c.exact) {
      EXPECT_EQ(stamp, *c.exact) << c.stored;
    } else {
      EXPECT_GE(stamp, before) << c.stored;
      EXPECT_LE(stamp, shared_signin::now_ms()) << c.stored;
    }
  }
}

TEST(SharedSignout, StoreFailuresAreNoVaultWithoutAStamp) {
  // The first round fails at the read, the second at the delete, with the read succeeding. Exactly
  // one of the two flags is set in each round.
  for (const bool read_fails : {true, false}) {
    test::TempDir tmp;
    // A known old stamp makes an unwanted write visible: 77 must still be there after the failure.
    write_stamp_text(tmp.path(), "77\n");
    auto context = context_in(tmp.path());
    FakeStore store;
    store.record = shared_signin::new_shared_record("u1", "abcdefghijklmnop");
    store.read_fails = read_fails;
    store.remove_fails = !read_fails;  // readable but not changeable
    const auto result = shared_signout(context, store.ops());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(code_word(result.error()), "no-vault");
    EXPECT_EQ(store.removes, read_fails ? 0 : 1);  // a failed read deletes nothing
    EXPECT_TRUE(store.record.has_value());
    EXPECT_EQ(shared_signin::read_signed_out_at(tmp.path()), 77);
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "device.lock"));
  }
}

TEST(SharedSignout, HeldLockIsBusyAndChangesNothing) {
  test::TempDir tmp;
  // `held` keeps the lock until the end of the test, so the sign-out's own attempt has to run out
  // of time.
  auto held = shared_signin::acquire_device_lock(tmp.path(), 0s);
  ASSERT_TRUE(held.has_value());
  auto context = context_in(tmp.path());
  FakeStore store;
  store.record = shared_signin::new_shared_record("u1", "abcdefghijklmnop");
  const auto result = shared_signout(context, store.ops());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(code_word(result.error()), "busy");
  // No read at all: the lock comes before the first question to the store.
  EXPECT_EQ(store.reads, 0);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "signed-out-at"));
  // Giving up must not release or take over the lock of the other holder.
  EXPECT_TRUE(held->held());
}

TEST(SharedSignout, RecreatesARemovedDirectory) {
  test::TempDir tmp;
  // This folder is never made here, so the sign-out has to create it before it can place its lock
  // and its stamp.
  const auto dir = tmp.path() / "gone";
  auto context = context_in(dir);
  FakeStore store;
  ASSERT_TRUE(shared_signout(context, store.ops()).has_value());
  EXPECT_GT(shared_signin::read_signed_out_at(dir), 0);
}

TEST(SharedSignout, UncreatableDirectoryIsBusy) {
  test::TempDir tmp;
  // A regular file stands where the directory should be, so the directory can't be created
  // whatever rights the test runs with.
  std::ofstream(tmp.path() / "file") << "x";
  auto context = context_in(tmp.path() / "file");
  FakeStore store;
  const auto result = shared_signout(context, store.ops());
  ASSERT_FALSE(result.has_value());
  // The caller sees the same word as for a held lock, and the store is again not asked.
  EXPECT_EQ(code_word(result.error()), "busy");
  EXPECT_EQ(store.reads, 0);
}

}  // namespace
}  // namespace orvik::signin
