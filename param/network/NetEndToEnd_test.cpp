// The basic network page end to end, through the browser stand-in kxhost: a
// login, a read of 511, a write of it with a new client port, and a read
// again that shows what the device's network and RTSP records now hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "param/network/NetTestSupport.h"
#include "testing/Kxhost.h"

using namespace nettest;

namespace {

TEST(NetworkEndToEnd, TheBasicNetworkPageWrittenThroughKxhost) {
  Bytes net = Sized(460);
  le::PutU32(net.data(), net.size(), 16, 6000);
  const uint8_t ip[] = {192, 168, 1, 100};
  std::copy(ip, ip + 4, net.begin() + 4);
  Bytes rtsp = Sized(88);
  le::PutU32(rtsp.data(), rtsp.size(), 4, 554);
  const std::string profiles = std::filesystem::temp_directory_path() / "network-device.json";
  std::ofstream(profiles) << JsonWrite(paramtest::DeviceProfile(Params({Block(511, net), Block(548, rtsp)})));

  Kxhost host;
  if (!host.Start(profiles)) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
  host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  host.Send(R"({"MainType":33,"Data":{"Page":511,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":511}}})");
  Json::Value read = J(host.LineWith("\"SubType\":34"));
  Json::Value shown = read["data"]["Data"]["ParamData"];
  ASSERT_EQ(shown["Port"].asInt(), 6000) << JsonWrite(read);
  shown["Port"] = 8123;
  shown["RtspPort"] = 8554;
  Json::Value set = J(R"({"MainType":33,"Data":{"Page":511,"Type":1,"SubType":2000}})");
  set["Data"]["Param"] = shown;
  std::string line = JsonWrite(set);
  line.pop_back();
  host.Send(line);
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":35,"Data":{"Page":511}}})");
  EXPECT_EQ(J(host.LineWith("\"SubType\":35"))["data"]["Data"]["ParamData"], J(R"({"result":1})"));
  // A new read shows what the device's records hold now.
  host.Send(R"({"MainType":33,"Data":{"Page":511,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":511}}})");
  Json::Value again = J(host.LineWith("\"SubType\":34"))["data"]["Data"]["ParamData"];
  EXPECT_EQ(again["Port"].asInt(), 8123);
  EXPECT_EQ(again["RtspPort"].asInt(), 8554);
  EXPECT_EQ(again["IPAddr"], shown["IPAddr"]);
  EXPECT_EQ(host.Exit(), 0);
  std::filesystem::remove(profiles);
}

}  // namespace
