// The cloud storage page end to end, through the browser stand-in kxhost: a
// login, a read of 805, a write whose "curCh" names element 1, and what the
// device's common block and channel items hold afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "param/network/NetTestSupport.h"
#include "testing/Kxhost.h"

using namespace nettest;

namespace {

// Non-const indexing turns a missing member into null, so a line without ParamData gives a null
// value of size 0, which the size checks below catch.
Json::Value ParamData(const std::string& line) { return J(line)["data"]["Data"]["ParamData"]; }

TEST(ServiceEndToEnd, TheCloudStoragePageWrittenThroughKxhost) {
  Bytes common = Sized(196);
  common[4] = 1;
  // The token fills bytes 5 to 132 of the common block, so the device holds it once, while each
  // item has its own drive name at 36.
  PutText(common, 5, 128, "old-token");
  common[134] = 1;  // HTTPS on, shown only
  std::vector<Bytes> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(Sized(164));
    PutText(items.back(), 36, 64, "drive" + std::to_string(i));
  }
  const std::string profiles = std::filesystem::temp_directory_path() / "cloud-storage-device.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the host is started on it.
  std::ofstream(profiles) << JsonWrite(paramtest::DeviceProfile(Params({Block(805, common, items)})));

  Kxhost host;
  if (!host.Start(profiles)) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
  host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  host.Send(R"({"MainType":33,"Data":{"Page":805,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":805}}})");
  Json::Value shown = ParamData(host.LineWith("\"SubType\":34"));
  // Stops here on a wrong count, since indexing a short array below would add null elements.
  ASSERT_EQ(shown.size(), 3u) << JsonWrite(shown);
  EXPECT_EQ(shown[2]["Dropboxtoken"].asString(), "old-token");
  // Elements 0 and 2 still carry "old-token"; only element 1, named here, has the new common
  // values.
  shown[0]["curCh"] = 1;
  shown[1]["Dropboxtoken"] = "new-token";
  shown[1]["cloudEnable"] = 1;
  // Sent as 0 to prove that the write leaves the byte alone: the second read must still show 1.
  shown[1]["HttpsEnable"] = 0;
  shown[2]["DriveName"] = "backup";
  Json::Value set = J(R"({"MainType":33,"Data":{"Page":805,"Type":1,"SubType":2000}})");
  set["Data"]["Param"] = shown;
  host.SendJson(set);
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":35,"Data":{"Page":805}}})");
  EXPECT_EQ(ParamData(host.LineWith("\"SubType\":35")), J(R"({"result":1})"));
  // A new read shows what the device holds now.
  host.Send(R"({"MainType":33,"Data":{"Page":805,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":805}}})");
  const Json::Value again = ParamData(host.LineWith("\"SubType\":34"));
  ASSERT_EQ(again.size(), 3u) << JsonWrite(again);
  // Each element repeats the one common block, so the values taken from element 1 must appear in
  // all three.
  for (const Json::Value& element : again) {
    EXPECT_EQ(element["Dropboxtoken"].asString(), "new-token");
    EXPECT_EQ(element["cloudEnable"].asInt(), 1);
    EXPECT_EQ(element["HttpsEnable"].asInt(), 1);
  }
  // Drive names belong to the items: element 2's change lands although "curCh" is 1, and item 0
  // keeps its own.
  EXPECT_EQ(again[2]["DriveName"].asString(), "backup");
  EXPECT_EQ(again[0]["DriveName"].asString(), "drive0");
  EXPECT_EQ(host.Exit(), 0);
  std::filesystem::remove(profiles);
}

}  // namespace
