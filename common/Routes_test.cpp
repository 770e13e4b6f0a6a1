#include "common/Routes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "testing/Eventually.h"

namespace {

struct Target {
  int hits = 0;
};

TEST(Routes, OpenRoutesReachTheirTargetAndClosedOnesNobody) {
  Routes<Target> routes;
  Target a, b;
  const auto ra = routes.Open(&a), rb = routes.Open(&b);
  EXPECT_NE(ra, 0u);
  EXPECT_NE(ra, rb);
  EXPECT_TRUE(routes.Reach(ra, [](Target& t) { ++t.hits; }));
  routes.Close(ra);
  routes.Close(ra);
  routes.Close(0);
  EXPECT_FALSE(routes.Reach(ra, [](Target& t) { ++t.hits; }));
  EXPECT_FALSE(routes.Reach(0, [](Target& t) { ++t.hits; }));
  EXPECT_EQ(a.hits, 1);
  // A new route never takes a closed one's number.
  EXPECT_GT(routes.Open(&a), rb);
  EXPECT_EQ(routes.OpenCount(), 2u);
}

// The owner frees its object right after Close: callbacks racing it on
// many threads either ran before Close returned or find the route closed.
TEST(Routes, NothingRunsOnARouteAfterCloseReturns) {
  Routes<std::atomic<int>> routes;
  for (int round = 0; round < 50; ++round) {
    auto* target = new std::atomic<int>(0);
    const auto route = routes.Open(target);
    std::atomic<bool> go{true};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
      callers.emplace_back([&] {
        while (go) routes.Reach(route, [](std::atomic<int>& n) { n.fetch_add(1); });
      });
    while (target->load() == 0) std::this_thread::yield();
    routes.Close(route);
    delete target;
    go = false;
    for (auto& c : callers) c.join();
  }
  EXPECT_EQ(routes.OpenCount(), 0u);
}

// A callback held open on another thread while someone closes its route.
struct HeldCallback {
  Routes<Target> routes;
  Target target;
  std::uintptr_t route = routes.Open(&target);
  std::atomic<bool> inside{false}, release{false};
  std::thread holder;

  void Hold() {
    holder = std::thread([this] {
      routes.Reach(route, [this](Target&) {
        inside = true;
        while (!release) std::this_thread::yield();
      });
    });
    ASSERT_TRUE(Eventually([&] { return inside.load(); }));
  }
  ~HeldCallback() {
    release = true;
    if (holder.joinable()) holder.join();
  }
};

// Close marks the route closed at once (OpenCount drops), then waits for
// the callbacks running on it, whoever calls it: another thread, or a
// callback of the same route that closes it from inside.
TEST(Routes, CloseWaitsForTheCallbacksOfOtherThreads) {
  const std::pair<const char*, bool> kCases[] = {{"from another thread", false}, {"from inside a callback", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    const bool fromInside = c.second;  // (clang lets no lambda capture a structured binding)
    HeldCallback held;
    held.Hold();
    std::atomic<bool> closed{false};
    std::thread closer([&] {
      auto close = [&](Target&) {
        held.routes.Close(held.route);
        closed = true;
      };
      if (fromInside) held.routes.Reach(held.route, close);
      else close(held.target);
    });
    ASSERT_TRUE(Eventually([&] { return held.routes.OpenCount() == 0; }));
    int ran = 0;
    EXPECT_FALSE(held.routes.Reach(held.route, [&](Target&) { ++ran; }));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(closed);  // the held callback still runs
    held.release = true;
    closer.join();
    EXPECT_TRUE(closed);
  }
}

// A function may close its own route (it goes on to its end, and the route
// is gone after it) or another route of the same table.
TEST(Routes, CallbacksMayCloseAndOpenRoutesOfTheirTable) {
  Routes<Target> routes;
  Target a, b;
  const auto ra = routes.Open(&a), rb = routes.Open(&b);
  std::uintptr_t opened = 0;
  bool ranToEnd = false;
  EXPECT_TRUE(routes.Reach(ra, [&](Target& t) {
    routes.Close(ra);
    routes.Close(ra);
    routes.Close(rb);
    opened = routes.Open(&b);
    EXPECT_FALSE(routes.Reach(ra, [](Target&) {}));
    ++t.hits;
    ranToEnd = true;
  }));
  EXPECT_TRUE(ranToEnd);
  EXPECT_FALSE(routes.Reach(rb, [](Target&) {}));
  EXPECT_TRUE(routes.Reach(opened, [](Target& t) { ++t.hits; }));
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 1);
  EXPECT_EQ(routes.OpenCount(), 1u);
}

// Callbacks hold no lock of the table while they run: two on one route,
// and one on each of two routes, are inside at the same time.
TEST(Routes, CallbacksRunSideBySide) {
  Routes<Target> routes;
  Target a, b;
  const auto ra = routes.Open(&a), rb = routes.Open(&b);
  for (const bool sameRoute : {true, false}) {
    SCOPED_TRACE(sameRoute ? "one route" : "two routes");
    std::atomic<int> inside{0};
    auto meet = [&](Target&) {
      ++inside;
      EXPECT_TRUE(Eventually([&] { return inside.load() == 2; }));
    };
    std::thread other([&] { routes.Reach(sameRoute ? ra : rb, meet); });
    routes.Reach(ra, meet);
    other.join();
  }
}

// A callback that throws ends its lease: the route can still be closed.
TEST(Routes, ACallbackThatThrowsEndsItsLease) {
  Routes<Target> routes;
  Target a;
  const auto ra = routes.Open(&a);
  EXPECT_THROW(routes.Reach(ra, [](Target&) { throw std::runtime_error("x"); }), std::runtime_error);
  routes.Close(ra);
  EXPECT_EQ(routes.OpenCount(), 0u);
}

}  // namespace
