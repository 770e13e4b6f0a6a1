// The main stream page through the control: a login, a queued read and
// write, the answers as events of the device.
#include <gtest/gtest.h>

#include "param/media/MediaTestSupport.h"
#include "testing/PageHarness.h"

using namespace mediatest;

namespace {

TEST(MediaEndToEnd, MainEncodeReadAndWrittenThroughTheControl) {
  KxNetTestReset();
  ASSERT_EQ(KxNetTestAddProfile(JsonWrite(paramtest::DeviceProfile(Params({Param(570, Records(570, 228))}))).c_str()),
            1)
      << KxNetTestProfileError();
  {
    PageHarness page;
    ASSERT_NO_FATAL_FAILURE(paramtest::LogInThroughControl(page));
    EXPECT_EQ(page.Send(R"({"MainType":33,"Data":{"Page":570,"Type":0,"SubType":1000}})"), "0");
    // A "0" from Send() does not carry the data. The read is answered by a later event with
    // SubType 34 and the write by one with SubType 35, so each must be awaited before the test
    // goes on.
    auto got = page.WaitEventContaining("\"SubType\":34");
    ASSERT_TRUE(got);
    Json::Value event = Parse(got->text);
    EXPECT_EQ(event["MainType"].asInt(), 5);
    EXPECT_EQ(event["Data"]["Page"].asInt(), 570);
    ASSERT_EQ(event["Data"]["ParamData"].size(), 4u);
    Json::Value set = event["Data"]["ParamData"];
    // Fps is byte 17 of the stream record and element 1 belongs to the second record. The stored
    // record 1 must therefore hold 25 at index 17 at the end.
    set[1]["Fps"] = 25;
    Json::Value request = J(R"({"MainType":33,"Data":{"Page":570,"Type":1,"SubType":2000}})");
    request["Data"]["Param"] = set;
    EXPECT_EQ(page.Send(JsonWrite(request)), "0");
    got = page.WaitEventContaining("\"SubType\":35");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "{\"Data\":{\"Page\":570,\"ParamData\":{\"result\":1}},\"MainType\":5,\"SubType\":35}\n");
    Bytes stored;
    ASSERT_TRUE(KxNetTestStoredRecord("10.9.9.9", 9000, 570, 1, false, stored));
    EXPECT_EQ(stored[17], 25);
  }
  // The inner block has already destroyed the page here, so no control is alive when the simulated
  // network is reset.
  KxNetTestReset();
}

}  // namespace
