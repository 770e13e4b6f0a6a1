// The users and JSON pages end to end, through the browser stand-in kxhost:
// a password saved by the synchronous write lands on the device, and an
// asynchronous JSON write answers at once, then with the device's answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "param/system/SystemTestSupport.h"
#include "testing/Kxhost.h"

using namespace systest;

namespace {

// Writes a device profile to a temporary file, starts the host process on it and drives it with
// JSON lines, waiting for an expected event before going on. The first half logs in, saves a
// password and reads the users back, so the result is judged by what the device returns. The
// second half sends one asynchronous write and collects its two answers.
Bytes Account(const char* name, const char* password) {
  Bytes r = Sized(272);
  le::PutText(r.data(), r.size(), 8, 8, password);
  le::PutText(r.data(), r.size(), 16, 8, password);
  le::PutText(r.data(), r.size(), 24, 10, name);
  le::PutText(r.data(), r.size(), 80, 32, password);
  return r;
}

TEST(SystemEndToEnd, APasswordSaveAndAnAsynchronousJsonWriteThroughKxhost) {
  const std::string profiles = std::filesystem::temp_directory_path() / "system-device.json";
  Json::Value extra = J(R"({"jsonParam":{"Cruise":1},"jsonSetAnswer":{"data":{"result":0},"msg":"ok"}})");
  // The unnamed stream closes at the end of this statement, so the whole profile is in the file
  // before the host opens it.
  std::ofstream(profiles) << JsonWrite(Device::Profile(
      Params({Param(505, {Account("admin", "old"), Account("guest", "guest")}, Sized(48), false)}), extra, 4));

  Kxhost host;
  if (!host.Start(profiles)) GTEST_SKIP() << "kxhost is not built beside the tests";
  host.Send(R"({"MainType":3,"Data":{"IP":"10.9.9.9","Port":9000,"UserName":"admin","Password":"pw","Lan":1}})");
  host.Send(R"({"host":"wait","match":{"MainType":0,"SubType":101}})");
  host.Send(R"({"MainType":106,"Data":{"saveType":800,"nPage":505,"pswVal":"n3w-secret"}})");
  host.LineWith("\"answer\"");  // the login's
  EXPECT_EQ(J(host.LineWith("\"answer\""))["answer"], R"({"Code":0,"Data":"null"})"
                                                      "\n");
  host.Send(R"({"MainType":33,"Data":{"Page":505,"Type":0,"SubType":1000}})");
  host.Send(R"({"host":"wait","match":{"MainType":5,"SubType":34,"Data":{"Page":505}}})");
  Json::Value users = J(host.LineWith("\"SubType\":34"))["data"]["Data"]["ParamData"];
  ASSERT_EQ(users.size(), 2u) << JsonWrite(users);
  // The ten characters are cut to 8 in the two short fields and fit whole in the 32-byte one. The
  // second account shows that the save touches the first user only.
  EXPECT_EQ(users[0]["Password"], "n3w-secr");
  EXPECT_EQ(users[0]["Password2"], "n3w-secr");
  EXPECT_EQ(users[0]["c32Password"], "n3w-secret");
  EXPECT_EQ(users[1]["c32Password"], "guest");

  host.Send(R"({"MainType":33,"Data":{"Page":429,"Type":1,"SubType":2000,"Param":{"Async":true,"Cruise":2}}})");
  // The device may answer before the page's own answer is fired.
  host.Send(
      R"({"host":"wait","keep":true,"match":{"MainType":5,"SubType":35,"Data":{"Page":429,"ParamData":{"msg":"ok"}}}})");
  host.Send(
      R"({"host":"wait","keep":true,"match":{"MainType":5,"SubType":35,"Data":{"Page":429,"ParamData":{"result":-1}}}})");
  // The two answers can come in either order, so they are compared as a set; the same answer twice
  // would leave one entry and fail.
  std::set<std::string> answers;
  for (int i = 0; i < 2; ++i)
    answers.insert(JsonWrite(J(host.LineWith("\"SubType\":35"))["data"]["Data"]["ParamData"]));
  // The -1 is the answer given at once. The other is the device's own, with its inner result
  // repeated at the top level.
  EXPECT_EQ(answers,
            (std::set<std::string>{"{\"result\":-1}\n", "{\"data\":{\"result\":0},\"msg\":\"ok\",\"result\":0}\n"}));
  EXPECT_EQ(host.Exit(), 0);
  std::filesystem::remove(profiles);
}

}  // namespace
