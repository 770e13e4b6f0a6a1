// The motion detection page and its grid editor together, as a web page
// uses them: read 516 from a simulated camera, hand the channel's grid to
// the motion editor, switch cells with the mouse, read the grid back and
// write the page; the camera's record then holds the new bits.
#include <gtest/gtest.h>

#include "param/alarm/AlarmTestSupport.h"
#include "platform/Mouse.h"
#include "testing/PageHarness.h"

using namespace alarmtest;

namespace {

constexpr int kRegionAt = 72;  // the grid's bytes in the record

Json::Value Event(PageHarness& page, const std::string& fragment) {
  auto got = page.WaitEventContaining(fragment);
  if (!got) {
    ADD_FAILURE() << "no event with " << fragment;
    return Json::Value();
  }
  return Parse(got->text);
}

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
    const auto login = page.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin",
                                     "Password":"pw","Lan":1}})");
    ASSERT_TRUE(login);
    const int id = Parse(*login)["Data"]["DeviceID"].asInt();
    ASSERT_TRUE(page.WaitEventContaining("\"SubType\":101"));

    ASSERT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":516,"Type":0,"SubType":1000}})"), "0");
    Json::Value channels = Event(page, "\"SubType\":34")["Data"]["ParamData"];
    ASSERT_EQ(channels.size(), 1u);
    ASSERT_EQ(channels[0]["BlockRegion"].size(), 200u);

    Json::Value create = J(R"({"MainType":32,"SubType":6,"Data":{}})");
    create["Data"]["ID"] = id;
    page.Send(JsonWrite(create));
    Json::Value load = J(R"({"MainType":85,"SubType":35,"Data":{"PageType":6,"MotionMode":1}})");
    for (const char* key : {"MbRow", "MbCol", "BlockRegion"}) load["Data"][key] = channels[0][key];
    page.Send(JsonWrite(load));

    const HWND control = page.Ctrl()->GetSafeHwnd();
    Drag(control, {88, 96}, {88, 96});     // cell 0: cleared
    Drag(control, {264, 288}, {440, 288});  // cells 5 and 6: set
    page.Pump();

    const auto back = page.Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":6}})");
    ASSERT_TRUE(back);
    const Json::Value bits = Parse(*back)["Data"]["BlockRegion"];
    ASSERT_EQ(bits.size(), 200u);
    EXPECT_EQ(bits[0].asInt(), 0xE0);
    EXPECT_EQ(bits[1].asInt(), 0x08);

    Json::Value set = J(R"({"MainType":33,"Data":{"Page":516,"Type":1,"SubType":2000}})");
    channels[0]["BlockRegion"] = bits;
    set["Data"]["Param"] = channels;
    page.Send(JsonWrite(set));
    EXPECT_EQ(Event(page, "\"SubType\":35")["Data"]["ParamData"]["result"].asInt(), 1);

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
