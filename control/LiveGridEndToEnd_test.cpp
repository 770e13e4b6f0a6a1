// The live-view grid through the browser stand-in: a drag with kxhost's
// mouse steps swaps two panes of the built-in recorder; a drop outside the
// grid swaps nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/Kxhost.h"

namespace {

TEST(LiveGridEndToEnd, MouseDragSwapsTwoPanes) {
  Kxhost host;
  if (!host.Start("", {"--size", "800x600"})) GTEST_SKIP() << "kxhost is not built beside the tests";
  // Four panes of 388 x 288: pane 0 at (10, 10), pane 3 at (401, 301).
  for (const char* line : {
           R"({"MainType":3,"Data":{"IP":"127.0.0.1","Port":6000,"UserName":"admin","Password":"admin123","Lan":0}})",
           R"({"host":"wait","match":{"MainType":0,"SubType":101}})",
           R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1,"bDragable":true}}})",
           R"({"MainType":5,"SubType":6,"Data":{"ID":1,"chnArr":[0,1,2,3]}})",
           R"({"host":"mouse","action":"down","x":100,"y":100})",
           R"({"host":"mouse","action":"move","x":600,"y":450})",
           R"({"host":"mouse","action":"up","x":600,"y":450})",
           R"({"MainType":5,"SubType":74})",
           R"({"host":"mouse","action":"down","x":600,"y":100})",
           R"({"host":"mouse","action":"up","x":900,"y":100})",
           R"({"MainType":5,"SubType":74})",
       })
    host.Send(line);
  host.Close();
  // The press selects pane 0 for the page, then the order shows the swap.
  EXPECT_NE(host.LineWith(R"({"Data":{"Channel":0},"MainType":1,"SubType":50000})"), "");
  EXPECT_NE(host.LineWith(R"([3,1,2,0])"), "") << "pane 3 at position 0, pane 0 at position 3";
  EXPECT_NE(host.LineWith(R"({"Data":{"Channel":1},"MainType":1,"SubType":50000})"), "");
  EXPECT_NE(host.LineWith(R"([3,1,2,0])"), "") << "a drop outside the grid swaps nothing";
  EXPECT_EQ(host.Exit(), 0);
}

}  // namespace
