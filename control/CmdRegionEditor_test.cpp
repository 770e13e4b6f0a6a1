// The region editor's commands as a page sends them: which editor stays,
// which is rebuilt, what each "SubType" answers.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/KxVideoCtrl.h"
#include "platform/Window.h"
#include "region/EditorTestSupport.h"
#include "region/ParamVideoSlot.h"
#include "testing/PageHarness.h"
#include "video/BasicVideoDlg.h"

namespace {

std::atomic<int> g_built{0};

// A motion editor stand-in: keeps the regions it loads and answers them.
class KeepingEditor : public CParamVideo {
 public:
  KeepingEditor() {
    m_nPageType = 6;
    ++g_built;
  }

 protected:
  void LoadRegions(const Json::Value& data) override { m_regions = JsonWrite(data["Regions"]); }
  CString GetRegionsJson() override { return CString::FromUtf8(m_regions.empty() ? "0" : m_regions); }

 private:
  std::string m_regions;
};

class CmdRegionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { g_built = 0; }
  CParamVideo* Editor() { return page.Ctrl()->m_pParamVideo->Editor(); }
  // The answer without the line feed the writer ends JSON with.
  std::string Send(const std::string& json) {
    std::string answer = page.Send(json).value_or("<null>");
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

  editortest::ScopedEditorRow<KeepingEditor> row{6};
  PageHarness page;
};

TEST_F(CmdRegionEditorTest, ViewSwitchAndFactory) {
  struct Case {
    const char* name;
    std::vector<int> requests;  // SubTypes of "MainType" 32, each after a 35 loading {"r":n}
    int pageType;               // of the editor left; 0 for none
    bool visible;
    int built;         // editors of request type 6 built
    const char* read;  // 85/34 with the editor's page type; null: anything but the kept regions
  } cases[] = {
      {"6 then 6 keeps the editor and its regions", {6, 6}, 6, true, 1, R"({"r":0})"},
      {"6 then 16 replaces it", {6, 16}, 16, true, 1, nullptr},  // the PIR editor answers its own
      {"4 twice rebuilds", {4, 4}, 7, true, 0, "0"},
      {"6, 7, 1 keeps it hidden and alive", {6, 7, 1}, 6, false, 1, R"({"r":0})"},
      {"6 then 2 hides it", {6, 2}, 6, false, 1, R"({"r":0})"},
      {"0 leaves none", {6, 0}, 0, false, 1, ""},
      {"21 leaves none", {6, 21}, 0, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_built = 0;
    Send(R"({"MainType":32,"SubType":0})");
    HWND first = nullptr;
    for (size_t i = 0; i < c.requests.size(); ++i) {
      EXPECT_EQ("0", Send(R"({"MainType":32,"SubType":)" + std::to_string(c.requests[i]) + R"(,"Data":{"ID":0}})"));
      if (i == 0 && Editor()) first = Editor()->m_hWnd;
      if (i == 0 && Editor() && Editor()->m_nPageType == 6)
        Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":6,"Regions":{"r":)" + std::to_string(i) + "}}}");
    }
    CParamVideo* editor = Editor();
    EXPECT_EQ(c.pageType, editor ? editor->m_nPageType : 0);
    if (!editor) continue;
    EXPECT_EQ(c.visible, IsWindowVisible(editor->m_hWnd) != 0);
    EXPECT_EQ(c.built, g_built.load());
    if (c.requests == std::vector<int>{4, 4}) { EXPECT_NE(first, editor->m_hWnd) << "rebuilt"; }
    const std::string read =
        Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":)" + std::to_string(c.pageType) + "}}");
    if (c.read) EXPECT_EQ(c.read, read);
    else EXPECT_NE(R"({"r":0})", read);
  }
}

TEST_F(CmdRegionEditorTest, EditorCommandsCheckThePageType) {
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":6}})"));  // no editor
  EXPECT_EQ("-1", Send(R"({"MainType":132,"Data":{"bSupportFull":true}})"));
  Send(R"({"MainType":32,"SubType":6})");
  Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":7,"Regions":[1]}})");  // another page: ignored
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":6}})"));
  Send(R"({"MainType":85,"SubType":35,"Data":{"PageType":6,"Regions":[2]}})");
  EXPECT_EQ("[2]", Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":6}})"));
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":34,"Data":{"PageType":7}})"));
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":999,"Data":{}})"));
  EXPECT_EQ("-1", Send(R"({"MainType":132,"Data":{"bSupportFull":true}})"));
  EXPECT_TRUE(Editor()->m_bSupportFull);
  Send(R"({"MainType":132,"Data":{"bSupportFull":null}})");
  EXPECT_TRUE(Editor()->m_bSupportFull);
  Send(R"({"MainType":132,"Data":{"bSupportFull":0}})");
  EXPECT_FALSE(Editor()->m_bSupportFull);
}

TEST_F(CmdRegionEditorTest, LayoutValueDecidesTheNextEditorsPanes) {
  struct Case {
    const char* layout;
    const char* rights;  // 762's answer
    int panes;
  } cases[] = {
      {R"({"Paramvideo":{"videoNums":0}})", R"({"Code":2,"Data":"null"})", 0},
      {R"({"Paramvideo":{"videoNums":300}})", R"({"Code":0,"Data":"null"})", 44},
      {R"({})", R"({"Code":0,"Data":"null"})", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Send(std::string(R"({"MainType":62,"SubType":69,"Data":)") + c.layout + "}");
    Send(R"({"MainType":32,"SubType":4})");
    EXPECT_EQ(c.panes, Editor()->PaneCount());
    EXPECT_EQ(c.rights, Send(R"({"MainType":85,"SubType":762,"Data":{"curCovert":[0],"curPreRight":[1]}})"));
    // Commands on panes that are not there change nothing and stay safe.
    Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":0}})");
    Send(R"({"MainType":85,"SubType":7,"Data":{"Channel":0}})");
  }
}

TEST_F(CmdRegionEditorTest, ChannelOutsideThePanesFailsTheCall) {
  Send(R"({"MainType":62,"SubType":69,"Data":{"Paramvideo":{"videoNums":2}}})");
  Send(R"({"MainType":32,"SubType":4})");
  // A "Channel" that is no unsigned number names no pane either.
  for (const char* command : {R"({"MainType":85,"SubType":6,"Data":{"Channel":2,"StreamType":1,"ID":1}})",
                              R"({"MainType":85,"SubType":6,"Data":{"Channel":-1,"StreamType":1}})",
                              R"({"MainType":85,"SubType":7,"Data":{"Channel":9}})",
                              R"({"MainType":85,"SubType":7,"Data":{"Channel":"1"}})"}) {
    HRESULT hr = S_OK;
    EXPECT_FALSE(page.Send(command, &hr)) << command;
    EXPECT_EQ(E_INVALIDARG, hr) << command;
  }
  EXPECT_EQ(1, Editor()->Pane(1)->Stream().streamType == 0 ? 1 : 0);
  // The control goes on.
  EXPECT_EQ("0", Send(R"({"MainType":85,"SubType":86,"Data":{"Channel":1}})"));
  EXPECT_EQ(1, Editor()->m_nCurChannel);
}

TEST_F(CmdRegionEditorTest, ControlResizeFitsTheEditorButLeavesFullScreenAlone) {
  Send(R"({"MainType":32,"SubType":4})");
  CParamVideo* editor = Editor();
  MoveWindow(page.Ctrl()->m_hWnd, 0, 0, 640, 360, TRUE);
  RECT r{};
  GetClientRect(editor->m_hWnd, &r);
  EXPECT_EQ((RECT{0, 0, 640, 360}), r);
  Send(R"({"MainType":132,"Data":{"bSupportFull":true}})");
  editor->SetFullScreen(true);
  PumpMessages();
  EXPECT_EQ(0, editor->Pane(0)->Stream().streamType);
  EXPECT_TRUE(IsWindowTopmost(editor->m_hWnd));
  MoveWindow(page.Ctrl()->m_hWnd, 0, 0, 320, 200, TRUE);
  EXPECT_EQ(nullptr, GetParent(editor->m_hWnd));
  GetWindowRect(editor->m_hWnd, &r);
  EXPECT_EQ((RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}), r);
  EXPECT_TRUE(editor->FullScreen());
  // Escape: back under the control, fitted to it again.
  page.Ctrl()->ExitFullScreen(0, HC_ACTION);
  PumpMessages();
  EXPECT_FALSE(editor->FullScreen());
  EXPECT_EQ(1, editor->Pane(0)->Stream().streamType);
  EXPECT_EQ(page.Ctrl()->m_hWnd, GetParent(editor->m_hWnd));
  GetClientRect(editor->m_hWnd, &r);
  EXPECT_EQ((RECT{0, 0, 320, 200}), r);
}

// Run by the next test in a process of its own: the control goes in an exit
// handler registered before its editor was built, so after every
// function-local static first used by the editor is gone.
TEST(RegionEditorExit, DISABLED_ControlGoesInAnExitHandler) {
  static PageHarness* page = new PageHarness();
  std::atexit([] {
    delete page;
    std::fputs("control gone\n", stderr);
  });
  page->Send(R"({"MainType":32,"SubType":4,"Data":{"ID":0}})");
  ASSERT_NE(page->Ctrl()->m_pParamVideo->Editor(), nullptr);
}

TEST(RegionEditorExit, AControlGoingInAnExitHandlerStillClosesItsEditor) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string log = std::filesystem::temp_directory_path() / "exit-order.log";
  // Freed memory is overwritten at once, so a read of a destroyed table faults.
  const std::string command = "GLIBC_TUNABLES=glibc.malloc.tcache_count=0 MALLOC_PERTURB_=165 '" + self +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=RegionEditorExit.DISABLED_ControlGoesInAnExitHandler > '" +
                              log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream out;
  out << std::ifstream(log).rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << out.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << out.str();
  EXPECT_NE(out.str().find("control gone"), std::string::npos) << out.str();
}

}  // namespace
