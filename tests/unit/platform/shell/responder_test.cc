// A page promise is settled exactly once, whoever settles it and from whichever thread, and
// never left pending when its responder is dropped.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/api/invoke.h"

namespace orvik::shell {
namespace {

struct Record {
  std::atomic<int> calls{0};
  CommandResult last;
};

Responder bound(Record& r) {
  return Responder([&r](CommandResult result) {
    r.last = std::move(result);
    r.calls.fetch_add(1);
  });
}

TEST(ResponderTest, OnlyTheFirstSettlementCounts) {
  Record r;
  Responder responder = bound(r);
  EXPECT_FALSE(responder.settled());
  responder.resolve(Json(1));
  responder.reject("late");
  responder.settle(Json(2));
  EXPECT_TRUE(responder.settled());
  EXPECT_EQ(r.calls.load(), 1);
  EXPECT_EQ(*r.last, Json(1));
}

TEST(ResponderTest, RacingThreadsSettleOnce) {
  for (int round = 0; round < 50; ++round) {
    Record r;
    Responder responder = bound(r);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { responder.resolve(Json(i)); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(r.calls.load(), 1);
  }
}

TEST(ResponderTest, DroppedUnsettledRejectsWithTheDropText) {
  Record r;
  { Responder responder = bound(r); }
  ASSERT_EQ(r.calls.load(), 1);
  ASSERT_FALSE(r.last.has_value());
  EXPECT_EQ(r.last.error(), kDroppedCallText);
}

TEST(ResponderTest, MovedResponderAnswersOnceFromItsNewOwner) {
  Record r;
  Responder first = bound(r);
  Responder second = std::move(first);
  { Responder gone = std::move(first); }  // moved-from: owes nothing
  EXPECT_EQ(r.calls.load(), 0);
  second.reject("no");
  EXPECT_EQ(r.calls.load(), 1);
  EXPECT_EQ(r.last.error(), "no");
}

TEST(ResponderTest, AssigningOverAnUnsettledResponderRejectsItsCall) {
  Record a, b;
  Responder target = bound(a);
  target = bound(b);
  EXPECT_EQ(a.calls.load(), 1);
  EXPECT_EQ(a.last.error(), kDroppedCallText);
  EXPECT_EQ(b.calls.load(), 0);
  target.resolve(Json(nullptr));
  EXPECT_EQ(b.calls.load(), 1);
}

TEST(ResponderTest, AnUnboundResponderCountsAsSettled) {
  Responder nothing;
  EXPECT_TRUE(nothing.settled());
  nothing.resolve(Json(1));  // no effect, no crash
}

}  // namespace
}  // namespace orvik::shell
