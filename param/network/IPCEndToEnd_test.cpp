// The IP channel page end to end through kxhost against the demo recorder:
// the channel list, a camera search that leaves out the camera bound to an
// enabled channel, the found camera bound to channel 1 as the search showed
// it, and the record the device now holds.
#include <gtest/gtest.h>

#include "param/network/NetTestSupport.h"
#include "testing/Kxhost.h"

using namespace nettest;

namespace {

Json::Value ParamDataOf(const std::string& line) { return J(line)["data"]["Data"]["ParamData"]; }

TEST(IPChannelEndToEnd, AFoundCameraBoundThroughKxhost) {
  Kxhost host;
  if (!host.Start("")) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":1}})");
  host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  host.Send(R"({"MainType":33,"Data":{"Page":530,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":530}}})");
  Json::Value list = ParamDataOf(host.LineWith("\"SubType\":34"));
  ASSERT_EQ(list.size(), 16u) << JsonWrite(list);
  EXPECT_EQ(list[0]["Enable"], 1);
  EXPECT_EQ(list[0]["mask"], "255.255.255.0");

  host.Send(R"({"MainType":33,"Data":{"Page":530,"Type":0,"SubType":1100}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":530}}})");
  Json::Value found = ParamDataOf(host.LineWith("\"SubType\":34"));
  ASSERT_EQ(found.size(), 1u) << JsonWrite(found);  // 192.168.1.64 is bound to channel 0
  Json::Value camera = found[0];
  EXPECT_EQ(camera["IPAddr"], "192.168.1.65");

  camera["boundchannel"] = 1;
  camera["ip"] = camera["IPAddr"];
  camera["username"] = camera["UserName"];
  Json::Value set = J(R"({"MainType":33,"Data":{"Page":530,"Type":1,"SubType":2000,"Param":{"type":0}}})");
  set["Data"]["Param"]["data"].append(camera);
  host.SendJson(set);
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":35,"Data":{"Page":530}}})");
  EXPECT_EQ(ParamDataOf(host.LineWith("\"SubType\":35")), J(R"({"result":1})"));

  // The record the device received names channel 1 by its bit.
  host.Send(R"({"host":"written","type":530})");
  Json::Value written = J(host.LineWith("\"written\""));
  ASSERT_EQ(written["items"].size(), 1u) << JsonWrite(written);
  EXPECT_EQ(written["items"][0].asString().substr(0, 16), "1002000002000000");

  host.Send(R"({"MainType":33,"Data":{"Page":530,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":530}}})");
  Json::Value channel = ParamDataOf(host.LineWith("\"SubType\":34"))[1];
  EXPECT_EQ(channel["Enable"], 1);
  EXPECT_EQ(channel["sIPAddr"], "192.168.1.65");
  EXPECT_EQ(channel["UserName"], "admin");
  EXPECT_EQ(channel["Port"].asUInt(), 9000u);
  EXPECT_EQ(channel["mask"], "255.255.255.0");
  EXPECT_EQ(channel["GateWay"], J("[192,168,1,1]"));
  EXPECT_EQ(host.Exit(), 0);
}

}  // namespace
