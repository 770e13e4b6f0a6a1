// Live view through the browser stand-in after a camera's link stalled: 16
// panes of a recorder whose channel 3 sends nothing for 3, then 10, then 30
// seconds. After each stall every pane shows the present again, within the
// live player's bound (the pane's cushion of 200 ms plus the margin of
// 300 ms): a stall leaves no lasting lag, nor do the three together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/Kxhost.h"

namespace {

const char* const kRecorder = R"json({
  "name": "Recorder whose channel 3 stalls (16 channels)",
  "address": "127.0.0.1", "port": 6020, "kind": 4, "channels": 16,
  "accounts": [{"user": "admin", "password": "admin123", "admin": true}],
  "deviceInfo": {"DeviceName": "Stalling NVR", "ChannelNum": 16},
  "streams": [{"width": 352, "height": 288}],
  "liveStalls": [{"channel": 2, "after": 2000, "ms": 3000},
                 {"channel": 2, "after": 7000, "ms": 10000},
                 {"channel": 2, "after": 19000, "ms": 30000}]
})json";

TEST(LiveLatencyEndToEnd, EveryPaneShowsThePresentAfterItsChannelStalled) {
  const std::string profile =
      (std::filesystem::temp_directory_path() / ("kx-stalling-" + std::to_string(::getpid()) + ".json")).string();
  std::ofstream(profile) << kRecorder;
  Kxhost host;
  if (!host.Start(profile, {"--size", "960x600"})) GTEST_SKIP() << "kxhost is not built beside the tests";
  // Each check waits through a stall it lands in: the stalled pane's picture
  // stands still meanwhile, so the check holds only once it plays the present.
  const char* const within = R"({"host":"played","within":500,"windows":16,"timeout":60000})";
  for (const char* line : {
           R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6020,"UserName":"admin","Password":"admin123","Lan":0}})",
           R"({"host":"wait","match":{"MainType":0,"SubType":101}})",
           R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":16,"showMode":11}}})",
           R"({"MainType":5,"SubType":58,"Data":{"ShowMode":11}})",
           R"({"MainType":5,"SubType":6,"Data":{"ID":1,"chnArr":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})",
           within,  // a start on a busy machine
           R"({"host":"sleep","ms":3500})",
           within,  // after the 3 s stall
           R"({"host":"sleep","ms":3000})",
           within,  // after the 10 s one
           R"({"host":"sleep","ms":3000})",
           within,  // after the 30 s one
           R"({"MainType":5,"SubType":7,"Data":{"chnArr":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})",
       })
    host.Send(line);
  // A check that times out ends the script with exit code 1.
  EXPECT_EQ(host.Exit(), 0);
  std::filesystem::remove(profile);
}

}  // namespace
