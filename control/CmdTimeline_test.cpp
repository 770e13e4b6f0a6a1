// The time line through the page: "MainType" 90 commands, the control's own
// time line and its window, and the click event that mouse input makes.
#include <gtest/gtest.h>

#include "control/Globals.h"
#include "testing/PageHarness.h"
#include "testing/TestPlatform.h"
#include "video/Timeline.h"

namespace {

constexpr const char* kCreate =
    R"({"MainType":90,"SubType":92,"Data":{"dataTypeArr":[1,2],"dataTypeColorArr":[{"r":255}]}})";

class TimelinePage : public ::testing::Test {
 protected:
  CTimeline& Timeline() { return *page.Ctrl()->m_pTimeline; }
  std::string Send(const std::string& json) { return page.Send(json).value_or("<null>"); }
  void Mouse(const char* action, POINT at) {
    HWND root = page.Ctrl()->m_hWnd;
    if (std::string(action) == "move") InjectMouseMove(root, at);
    if (std::string(action) != "move") InjectMouseButton(root, MouseButton::Left, action[0] == 'd', at);
    page.Pump();
  }
  void Click(POINT at) {
    Mouse("down", at);
    Mouse("up", at);
  }
  // The text of the next click event.
  std::string NextClick() {
    auto e = page.WaitEventContaining("\"SubType\":50000", std::chrono::seconds(2));
    page.Events().clear();
    return e ? e->text : "<none>";
  }

  TestPlatform platform;
  PageHarness page{RECT{0, 0, 780, 150}};
};

TEST_F(TimelinePage, CommandsAnswerZeroAndRefuseBadIndexes) {
  // Before the window exists the commands change fields only; there are no
  // markers yet, so the ones that need them answer nothing.
  struct Case {
    const char* command;
    const char* answer;
  } before[] = {
      {R"({"MainType":90,"SubType":72,"Data":{"isSel":true,"Channel":2}})", "0"},
      {R"({"MainType":90,"SubType":94,"Data":{"date":{"hours":1},"chn":0}})", "-1"},
      {R"({"MainType":90,"SubType":100,"Data":{"Zoom":0}})", "-1"},  // channel 2 has no marker
      {R"({"MainType":90,"SubType":95,"Data":{"chn":7}})", "0"},
      {R"({"MainType":90,"SubType":99,"Data":{"bSync":true}})", "0"},
      {R"({"MainType":90,"SubType":1234})", "0"},
  };
  for (const Case& c : before) EXPECT_EQ(Send(c.command), c.answer) << c.command;
  EXPECT_FALSE(Timeline().HasWindow());
  EXPECT_EQ(Timeline().SelectedChannel(), 2);

  EXPECT_EQ(Send(kCreate), "0");
  ASSERT_TRUE(Timeline().HasWindow());
  EXPECT_EQ(Timeline().View().clientWidth, 780);
  EXPECT_EQ(Timeline().Markers().size(), 4u);
  // Read once: a second configuration changes nothing.
  EXPECT_EQ(Send(R"({"MainType":90,"SubType":92,"Data":{"rowNum":2}})"), "0");
  EXPECT_EQ(Timeline().View().rowCount, 4);

  struct After {
    const char* command;
    const char* answer;
  } after[] = {
      {R"({"MainType":90,"SubType":94,"Data":{"date":{"hours":12,"minutes":0,"seconds":0},"chn":1}})", "0"},
      {R"({"MainType":90,"SubType":94,"Data":{"date":{"hours":12},"chn":4}})", "-1"},   // no fifth marker
      {R"({"MainType":90,"SubType":94,"Data":{"date":{"hours":"12"},"chn":0}})", "0"},  // wrong kind: nothing
      {R"({"MainType":90,"SubType":94,"Data":{"date":7,"chn":0}})", "0"},
      {R"({"MainType":90,"SubType":72,"Data":{"isSel":1,"Channel":0}})", "0"},
      {R"({"MainType":90,"SubType":108,"Data":{"type":2,"color":{"g":255}}})", "-1"},  // no colour slot
      {R"({"MainType":90,"SubType":108,"Data":{"type":1,"color":"green"}})", "0"},
      {R"({"MainType":90,"SubType":108,"Data":{"type":1,"color":{"b":255}}})", "0"},
      {R"({"MainType":90,"SubType":95,"Data":{"chn":-1}})", "0"},
  };
  for (const After& c : after) EXPECT_EQ(Send(c.command), c.answer) << c.command;
  EXPECT_TRUE(Timeline().Markers()[1].shown);
  EXPECT_EQ(Timeline().Markers()[1].x, 390);
  EXPECT_FALSE(Timeline().Markers()[0].shown);
  EXPECT_EQ(Timeline().SelectedChannel(), 2);  // "isSel":1 is no boolean
  EXPECT_EQ(Timeline().Config().typeColors[0], RGB(0, 0, 255));

  // Zoom: "Zoom":0 in, anything else out, within levels 0 to 5; a zoom
  // hides the markers.
  EXPECT_EQ(Send(R"({"MainType":90,"SubType":72,"Data":{"isSel":false}})"), "0");
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Send(R"({"MainType":90,"SubType":100,"Data":{"Zoom":0}})"), "0");
  EXPECT_EQ(Timeline().View().zoomLevel, 5);
  EXPECT_FALSE(Timeline().Markers()[1].shown);
  EXPECT_EQ(Send(R"({"MainType":90,"SubType":100,"Data":{"Zoom":1}})"), "0");
  EXPECT_EQ(Timeline().View().zoomLevel, 4);

  // The control sizes it with its window.
  ::MoveWindow(page.Ctrl()->m_hWnd, 0, 0, 600, 120, TRUE);
  EXPECT_EQ(Timeline().View().clientWidth, 600);
  EXPECT_EQ(Timeline().View().clientHeight, 120);

  // Torn down, the commands still answer "0".
  EXPECT_EQ(Send(R"({"MainType":4})"), "0");
  EXPECT_EQ(page.Ctrl()->m_pTimeline, nullptr);
  EXPECT_EQ(Send(kCreate), "0");
}

TEST_F(TimelinePage, ClickWheelAndDragReportTheTimeUnderTheMouse) {
  ASSERT_EQ(Send(kCreate), "0");
  // The page's own example: x 390 in the second row is 12:00 on channel 1.
  Click({390, 65});
  EXPECT_EQ(NextClick(), "{\"Data\":{\"chn\":1,\"time\":\"12:0:0\"},\"MainType\":12,\"SubType\":50000}\n");
  Click({30, 20});  // the first row's top edge
  EXPECT_NE(NextClick().find("\"chn\":0,\"time\":\"0:0:0\""), std::string::npos);

  // The wheel zooms in about the cursor: 05:40 stays under it.
  InjectMouseWheel(page.Ctrl()->m_hWnd, {200, 65}, 120);
  page.Pump();
  EXPECT_EQ(Timeline().View().zoomLevel, 1);
  Click({200, 140});
  EXPECT_NE(NextClick().find("\"chn\":3,\"time\":\"5:40:0\""), std::string::npos);

  // A drag pans the day and sends nothing; the next click carries the new time.
  Mouse("down", {300, 65});
  Mouse("move", {420, 65});
  EXPECT_TRUE(Timeline().Dragging());
  Mouse("up", {420, 65});
  EXPECT_FALSE(Timeline().Dragging());
  EXPECT_EQ(Timeline().View().scroll, -50);
  Click({300, 65});  // a quick second press here is a click all the same
  EXPECT_NE(NextClick().find("\"time\":\"5:20:0\""), std::string::npos);

  // Dragging right at the day's start leaves it at the left blank.
  Mouse("down", {300, 65});
  Mouse("move", {700, 65});
  Mouse("up", {700, 65});
  EXPECT_EQ(Timeline().View().scroll, 0);
  EXPECT_TRUE(page.Events().empty());
  // Outside the click area nothing is sent.
  Click({10, 65});
  Click({400, 10});
  page.Pump(std::chrono::milliseconds(20));
  EXPECT_TRUE(page.Events().empty());
}

TEST_F(TimelinePage, SingleRowReportsTheSelectedChannel) {
  ASSERT_EQ(Send(R"({"MainType":90,"SubType":92,"Data":{"DevType":6,"rowNum":1}})"), "0");
  ASSERT_EQ(Send(R"({"MainType":90,"SubType":72,"Data":{"isSel":true,"Channel":3}})"), "0");
  Click({390, 120});
  EXPECT_NE(NextClick().find("\"chn\":3,\"time\":\"12:0:0\""), std::string::npos);
}

TEST_F(TimelinePage, ChannelCountFollowsTheTorvaEditionExactly) {
  for (const char16_t* edition : {u"TORVA", u"Torva", u"YUX"}) {
    PageHarness other{RECT{0, 0, 780, 150}};
    g_strClientName = CString(edition);
    ASSERT_EQ(other.Send(R"({"MainType":90,"SubType":92,"Data":{"DevType":6,"chNum":16}})"), "0");
    EXPECT_EQ(other.Ctrl()->m_pTimeline->Markers().size(), std::u16string_view(edition) == u"TORVA" ? 16u : 4u);
  }
}

}  // namespace
