// The motion detection page and its grid editor together, as a web page
// uses them: read 516 from a simulated camera, hand the channel's grid to
// the motion editor, switch cells with the mouse, read the grid back and
// write the page; the camera's record then holds the new bits.
#include <gtest/gtest.h>

#include "platform/Mouse.h"
#include "region/PageEndToEndTestSupport.h"

using namespace alarmtest;
using namespace pagee2e;

namespace {

constexpr int kRegionAt = 72;  // the grid's bytes in the record

void Drag(HWND control, POINT from, POINT to) {
  InjectMouseMove(control, from);
  InjectMouseButton(control, MouseButton::Left, true, from);
  InjectMouseMove(control, to);
  InjectMouseButton(control, MouseButton::Left, false, to);
}

TEST(MotionPageEndToEnd, CellsSwitchedByMouseReachTheCamerasRecord) {
  KxNetTestReset();
  // A grid of 3 rows of 4 cells with cells 0, 7 and 11 set; 176 x 192
  // pixels each on the 704 x 576 control.
  Bytes record = Sized(440);
  record[52] = 3;  // MbRow
  record[53] = 4;  // MbCol
  record[kRegionAt] = 0x81;
  record[kRegionAt + 1] = 0x08;
  const Json::Value profile = paramtest::DeviceProfile(Params({Param(516, {record})}), 1);
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(profile).c_str()), 1) << KxNetTestProfileError();
  {
    PageHarness page(RECT{0, 0, 704, 576});
    const int id = Login(page);
    ASSERT_NE(id, -1);
    Json::Value channels = ReadPage(page, 516);
    ASSERT_EQ(channels.size(), 1u);
    ASSERT_EQ(channels[0]["BlockRegion"].size(), 200u);

    Json::Value create = J(R"({"MainType":32,"SubType":6,"Data":{}})");
    create["Data"]["ID"] = id;
    page.Send(JsonWrite(create));
    Json::Value load = J(R"({"MainType":85,"SubType":35,"Data":{"PageType":6,"MotionMode":1}})");
    for (const char* key : {"MbRow", "MbCol", "BlockRegion"}) load["Data"][key] = channels[0][key];
    page.Send(JsonWrite(load));

    const HWND control = page.Ctrl()->GetSafeHwnd();
    Drag(control, {88, 96}, {88, 96});      // cell 0: cleared
    Drag(control, {264, 288}, {440, 288});  // cells 5 and 6: set
    page.Pump();

    const auto back = page.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":6}})");
    ASSERT_TRUE(back);
    const Json::Value bits = Parse(*back)["Data"]["BlockRegion"];
    ASSERT_EQ(bits.size(), 200u);
    EXPECT_EQ(bits[0].asInt(), 0xE0);
    EXPECT_EQ(bits[1].asInt(), 0x08);

    channels[0]["BlockRegion"] = bits;
    EXPECT_EQ(WritePage(page, 516, channels), 1);

    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 516, 0, false, stored));
    ASSERT_EQ(stored.size(), 440u);
    EXPECT_EQ(stored[kRegionAt], 0xE0);
    EXPECT_EQ(stored[kRegionAt + 1], 0x08);
    EXPECT_EQ(stored[52], 3) << "the grid's size is the device's";
    for (int k = 2; k < 200; ++k) EXPECT_EQ(stored[kRegionAt + k], 0) << k;
  }
  KxNetTestReset();
}

}  // namespace
