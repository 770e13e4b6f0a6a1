#include "common/Routes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// The owner frees its object right after Close: a callback racing it either
// ran before Close returned or finds the route closed.
TEST(Routes, NothingRunsOnARouteAfterCloseReturns) {
  Routes<std::atomic<int>> routes;
  for (int round = 0; round < 50; ++round) {
    auto* target = new std::atomic<int>(0);
    const auto route = routes.Open(target);
    std::atomic<bool> go{true};
    std::thread caller([&] {
      while (go) routes.Reach(route, [](std::atomic<int>& t) { t.fetch_add(1); });
    });
    while (target->load() == 0) std::this_thread::yield();
    routes.Close(route);
    delete target;
    go = false;
    caller.join();
  }
}

}  // namespace
