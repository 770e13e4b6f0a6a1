// The record schedule through the control: a login, a queued read and
// write, the answers as events of the device.
#include <gtest/gtest.h>

#include "param/record/RecordTestSupport.h"
#include "testing/PageHarness.h"

using namespace recordtest;

namespace {

TEST(RecordEndToEnd, RecPlanReadAndWrittenThroughTheControl) {
  KxNetTestReset();
  // The simulated device gets this profile before the harness exists, because the login below
  // reads from it.
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(paramtest::DeviceProfile(Params({Param(520, Records(520, 2268))}))).c_str()),
            1)
      << KxNetTestProfileError();
  {
    // The inner block destroys the harness before the closing reset clears the simulated device.
    PageHarness page;
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":520,"Type":0,"SubType":1000}})"), "0");
    auto got = page.WaitEventContaining("\"SubType\":34");
    ASSERT_TRUE(got);
    Json::Value event = Parse(got->text);
    EXPECT_EQ(event["MainType"].asInt(), 5);
    EXPECT_EQ(event["Data"]["Page"].asInt(), 520);
    Json::Value set = event["Data"]["ParamData"];
    ASSERT_EQ(set.size(), 4u);
    // Low half 1 and high half 0 turn on only slot 0 of each day, which the loop over the stored
    // bytes checks at a stride of 48.
    set[2]["Normal"] = WeekOf("Normal", 1, 0);
    // A mode of 9 is stored as given, but since it isn't 1 the smart arrays in the same element
    // are not taken.
    set[2]["ScheduleMode"] = 9;
    Json::Value request = J(R"({"MainType":33,"Data":{"Page":520,"Type":1,"SubType":2000}})");
    request["Data"]["Param"] = set;
    EXPECT_EQ(page.Send(JsonWrite(request)), "0");
    got = page.WaitEventContaining("\"SubType\":35");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "{\"Data\":{\"Page\":520,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
    const Bytes stored = Stored(520, 2);
    EXPECT_EQ(stored[137], 9);
    for (size_t d = 0; d < 7; ++d) EXPECT_EQ(stored[kPlanBytes + 48 * d] & 1, 1) << d;
  }
  KxNetTestReset();
}

}  // namespace
