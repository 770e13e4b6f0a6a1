// The face detection page and its rule editor together, as a web page uses
// them: read 706 from a simulated camera, hand its rules to the face editor,
// draw a rule with the mouse, read the rules back and write the page; the
// camera's record then holds the corners. The harness's control is as
// large as the reference picture, so mouse and reference points agree.
#include <gtest/gtest.h>

#include "platform/Mouse.h"
#include "region/PageEndToEndTestSupport.h"

using namespace alarmtest;
using namespace pagee2e;

namespace {

void Click(HWND control, POINT p) {
  InjectMouseMove(control, p);
  InjectMouseButton(control, MouseButton::Left, true, p);
  InjectMouseButton(control, MouseButton::Left, false, p);
}

TEST(FacePageEndToEnd, ARuleDrawnByMouseReachesTheCamerasRecord) {
  KxNetTestReset();
  Json::Value profile = paramtest::DeviceProfile(Params({Param(706, {Sized(440)})}), 1);
  profile["kind"] = 2;
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(profile).c_str()), 1) << KxNetTestProfileError();
  {
    PageHarness page(RECT{0, 0, 704, 576});
    const int id = Login(page);
    ASSERT_NE(id, -1);
    Json::Value channels = ReadPage(page, 706);
    ASSERT_EQ(channels.size(), 1u);

    Json::Value create = J(R"({"MainType":32,"SubType":13,"Data":{}})");
    create["Data"]["ID"] = id;
    page.Send(JsonWrite(create));
    Json::Value load = J(R"({"MainType":85,"SubType":35,"Data":{"PageType":13,"RuleNum":0,"Select":[0,0,0,0]}})");
    for (int i = 0; i < 8; ++i) load["Data"]["RuleRect"].append(channels[0]["RuleRect"][i]);
    load["Data"]["DeviceID"] = id;
    page.Send(JsonWrite(load));

    const HWND control = page.Ctrl()->GetSafeHwnd();
    for (POINT p : {POINT{100, 100}, POINT{300, 100}, POINT{300, 300}, POINT{100, 300}}) Click(control, p);
    page.Pump();

    const auto back = page.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":13}})");
    ASSERT_TRUE(back);
    const Json::Value rules = Parse(*back)["Data"];
    EXPECT_EQ(rules["CanBeSaveRect"].asInt(), 1);
    ASSERT_EQ(rules["RuleRect"].size(), 8u);
    EXPECT_EQ(JsonWrite(rules["RuleRect"][0]), "{\"x1\":100,\"x2\":300,\"y1\":100,\"y2\":100}\n");

    for (int i = 0; i < 8; ++i) channels[0]["RuleRect"][i] = rules["RuleRect"][i];
    EXPECT_EQ(WritePage(page, 706, channels), 1);

    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 706, 0, false, stored));
    const int want[8] = {100, 100, 300, 100, 300, 300, 100, 300};  // rectangles 0 and 1 at 32 and 40
    for (int k = 0; k < 8; ++k) EXPECT_EQ(le::U16(stored.data(), 440, 32 + 2 * k), want[k]) << k;
  }
  KxNetTestReset();
}

}  // namespace
