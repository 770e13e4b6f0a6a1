/*
 * Checks the order, backlog rule and shutdown of WorkQueue without depending on the speed of its
 * worker. HeldQueue parks the worker inside item 0, so a test can fill the queue or begin a stop
 * meanwhile, then release it and compare what was served. The idle case waits for its count before
 * stopping, because Stop drops waiting items.
 */
#include "common/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <vector>

#include "testing/Eventually.h"

namespace {
using namespace std::chrono_literals;

// A worker held inside its first item until the test lets it go.
struct HeldQueue {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex m;
  std::condition_variable servedMore;
  std::vector<int> served;
  // Declared last so that it is destroyed first: its destructor joins the worker before the
  // members the handler uses go. Release must be set by then, or that join waits on item 0.
  WorkQueue<int> queue{3, [this](int& v) {
                         if (v == 0) {
                           entered.set_value();
                           released.wait();
                         }
                         std::lock_guard<std::mutex> lock(m);
                         served.push_back(v);
                         servedMore.notify_all();
                       }};
  void HoldWorker() {
    ASSERT_TRUE(queue.Push(0));
    entered.get_future().wait();
  }
  void WaitServed(std::size_t n) {
    std::unique_lock<std::mutex> lock(m);
    servedMore.wait_for(lock, 60s, [&] { return served.size() >= n; });
  }
};

TEST(WorkQueue, ServesInOrderAndDropsABacklogBeyondItsBound) {
  struct Case {
    int waiting;
    std::vector<int> expected;
  };
  // Bound 3: three waiting plus one keep all; four waiting plus one keep the new one.
  for (const Case& c : {Case{3, {0, 1, 2, 3, 99}}, Case{4, {0, 99}}}) {
    HeldQueue h;
    h.HoldWorker();
    for (int i = 1; i <= c.waiting; ++i) h.queue.Push(i);
    // With four waiting: item 4 found three, and 3 > 3 is false, so it stayed; 99 finds four and
    // clears them. Item 0 has left the queue and does not count.
    h.queue.Push(99);
    h.release.set_value();
    h.WaitServed(c.expected.size());
    std::lock_guard<std::mutex> lock(h.m);
    EXPECT_EQ(h.served, c.expected) << "waiting " << c.waiting;
  }
}

TEST(WorkQueue, StopFinishesTheCurrentItemAndDropsTheRest) {
  HeldQueue h;
  h.HoldWorker();
  h.queue.Push(1);
  // Stop blocks until item 0 ends, so it needs a thread of its own here.
  auto stopped = std::async(std::launch::async, [&] { h.queue.Stop(); });
  ASSERT_TRUE(Eventually([&] { return !h.queue.Running(); }));     // the stop began
  EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);  // waits for item 0
  h.release.set_value();
  stopped.get();
  // Stop has joined the worker, so the list can be read without its mutex.
  EXPECT_EQ(h.served, std::vector<int>{0});
  EXPECT_FALSE(h.queue.Running());
  EXPECT_FALSE(h.queue.Push(2));
  EXPECT_EQ(h.queue.Pending(), 0u);
  h.queue.Stop();  // again: nothing to do
}

TEST(WorkQueue, StopsAtOnceWhenIdle) {
  std::mutex m;
  std::condition_variable servedMore;
  int count = 0;
  WorkQueue<int> queue(10, [&](int&) {
    std::lock_guard<std::mutex> lock(m);
    ++count;
    servedMore.notify_all();
  });
  for (int i = 0; i < 5; ++i) queue.Push(i);
  {
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(servedMore.wait_for(lock, 60s, [&] { return count == 5; }));
  }
  queue.Stop();
  EXPECT_EQ(count, 5);
}
}  // namespace
