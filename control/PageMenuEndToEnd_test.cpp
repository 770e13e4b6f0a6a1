// The page's context menu in the browser stand-in: a right click on the grid
// outside its panes opens it, and the script's next lines run while it is
// open. They may free the grid (the teardown) or the whole control (the page
// drops its element); the menu then ends on a window that is gone, and
// kxhost ends cleanly (a sanitizer build reports any access to either).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/Kxhost.h"

namespace {

TEST(PageMenuEndToEnd, TheGridOrTheControlGoesWhileThePageMenuIsOpen) {
  const std::string layout =
      R"("MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":64,"title":{"visible":true,"height":16}}}})";
  const std::string rightClick = R"("host":"mouse","action":"click","x":581,"y":7,"button":"right"})";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"teardown",
       {R"({"MainType":1,"Data":{"ClientName":"YUX"}})", "{" + layout, "{" + rightClick, R"({"MainType":4})"}},
      {"the control closed",
       {R"({"host":"control","create":"b"})", R"({"on":"b",)" + layout, R"({"on":"b",)" + rightClick,
        R"({"host":"control","close":"b"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kxhost host;
    if (!host.Start("", {"--size", "800x600"})) GTEST_SKIP() << "kxhost is not built beside the tests";
    for (const std::string& line : c.lines) host.Send(line);
    host.Send(R"({"host":"menu","choose":"Refresh"})");  // still open: the lines above ran inside it
    host.Close();
    EXPECT_NE(host.LineWith(R"({"page":{"menu":"Refresh"}})"), "");
    EXPECT_EQ(host.Exit(), 0);
  }
}

}  // namespace
