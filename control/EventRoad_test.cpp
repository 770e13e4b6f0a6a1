/*
 * Posts events to live controls and checks what the page receives: which of the two events fires,
 * in what order, and how the Escape key arrives. Posting only queues a text on the control's
 * window, so each test has to let the page run before it looks at the recorded events.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/Json.h"
#include "testing/PageHarness.h"

namespace {

Json::Value Event(int mainType, int seq) {
  Json::Value e;
  e["MainType"] = mainType;
  e["SubType"] = seq;
  return e;
}

TEST(EventRoad, ImageEventsGoToTheirOwnEventAndTextsEndInLineFeed) {
  PageHarness page;
  PostJsonToControl(page.Ctrl(), Event(16, 1));
  PostJsonToControl(page.Ctrl(), Event(15, 2));
  Json::Value noMain;
  noMain["SubType"] = 3;
  PostJsonToControl(page.Ctrl(), noMain);
  // Posted last, so once it has arrived the three before it have been fired too.
  PostJsonTextToControl(page.Ctrl()->EventWindow(), u"not json");
  ASSERT_TRUE(page.WaitEventContaining("not json"));
  ASSERT_EQ(page.Events().size(), 4u);
  EXPECT_EQ(page.Events()[0].id, 2);
  EXPECT_EQ(page.Events()[0].text, "{\"MainType\":16,\"SubType\":1}\n");
  EXPECT_EQ(page.Events()[1].id, 1);
  EXPECT_EQ(page.Events()[2].id, 1);
  EXPECT_EQ(page.Events()[3].id, 1);
}

TEST(EventRoad, EventsOfEachThreadArriveInOrder) {
  PageHarness page;
  constexpr int kThreads = 4, kEach = 300;
  std::vector<std::thread> producers;
  // Each thread marks its events with its own "MainType", 100 to 103, and numbers them in
  // "SubType". Events of different threads may interleave, so the check below keeps one counter
  // per thread.
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) PostJsonToControl(page.Ctrl(), Event(100 + t, i));
    });
  for (auto& p : producers) p.join();
  ASSERT_TRUE(page.WaitEvent([&](const FiredEvent&) { return page.Events().size() == kThreads * kEach; }));
  std::vector<int> next(kThreads, 0);
  for (const auto& e : page.Events()) {
    Json::Value v;
    ASSERT_TRUE(JsonParse(e.text, v));
    EXPECT_EQ(v["SubType"].asInt(), next[v["MainType"].asInt() - 100]++);
  }
}

TEST(EventRoad, PostToControlWithoutWindowIsDropped) {
  PageHarness page;
  page.Release();
  EXPECT_FALSE(PostJsonTextToControl(nullptr, u"{}"));
}

// Neither grid has a window, so the rule that lets only a release through does not apply: press
// and release each give an event, two per page, and the letter key adds none.
TEST(EventRoad, EscapeReachesEveryLiveControlOnPressAndRelease) {
  PageHarness a, b;
  InjectKey(VK_ESCAPE, false);
  InjectKey(VK_ESCAPE, true);
  InjectKey('A', true);
  // Pumping one page also delivers the other's messages.
  a.Pump(std::chrono::milliseconds(20));
  for (auto* page : {&a, &b}) {
    int escapes = 0;
    for (const auto& e : page->Events()) escapes += e.text == "{\"MainType\":15,\"SubType\":50003}\n";
    EXPECT_EQ(escapes, 2);
  }
}

}  // namespace
