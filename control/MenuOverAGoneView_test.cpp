// A menu's loop runs the page's calls. Whatever the page does meanwhile —
// tears the control's parts down, switches to an editor of another kind,
// drops the whole control — the window under the menu may be gone when the
// loop returns: nothing of it is touched on the way out (the sanitizer
// builds see any access), and the control goes on answering.
#include <gtest/gtest.h>

#include <functional>

#include "control/Guids.h"
#include "platform/DispatchSink.h"
#include "platform/MenuTrack.h"
#include "platform/Mouse.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "region/ParamVideoSlot.h"
#include "session/SessionTestUtil.h"
#include "testing/TestPlatform.h"
#include "video/BasicVideoDlg.h"
#include "video/PlayBackDlg.h"
#include "video/PreViewDlg.h"
#include "video/Timeline.h"

namespace sessiontest {
namespace {

// The page's own context menu, as a browser offers it over its page: the
// control leaves right clicks it does not use to its page window.
LRESULT PageMenuProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_CONTEXTMENU) return DefWindowProcW(hwnd, msg, w, l);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, u"Refresh");
  const POINT at = PointFromLParam(l);
  TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  DestroyMenu(menu);
  return 0;
}

// The page's menu over each view; a pane's menu that the page asks for in a
// call of its own, or in its handler of the pane's right-click event (as a
// browser runs it, inside the control's delivery of the event).
enum class MenuOpener { Grid, Playback, Timeline, Editor, PaneMenu, PaneMenuInEvent };
enum class MenuInside { Teardown, OtherEditor, ControlClosed };

class MenuOverAGoneView : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddDevice(1, 2, Parse(R"({"channels":4,"streams":[{"width":160,"height":120,"fps":25,"gop":5}],
        "records":{"days":0,"segments":[
          {"channel":1,"begin":"2024-02-01 08:00:00","end":"2024-02-01 08:10:00","type":2}]}})"));
    WindowParams params;
    params.rect = RECT{0, 0, 800, 600};
    pageWindow = CreatePlatformWindow(params, PageMenuProc);
  }
  void TearDown() override {
    SetMenuChooser(nullptr);
    page.reset();
    if (script) script->Release();
    DestroyWindow(pageWindow);
    SessionTest::TearDown();
  }
  std::string Send(const std::string& json) { return page->Send(json).value_or("<null>"); }
  std::string WithId(const char* head) { return std::string(head) + R"(,"Data":{"ID":)" + id + "}}"; }

  // A control in the page window, logged in to the recorder.
  void NewPage() {
    page = std::make_unique<PageHarness>(RECT{0, 0, 800, 600});
    SetParent(page->Ctrl()->m_hWnd, pageWindow);
    script = new DispatchSink([this](DISPID, const std::u16string& text) {
      if (onEvent) onEvent(Utf8FromUtf16(text));
    });
    AdviseEvents(page->Dispatch(), DIID__DKxVideoEvents, script);
    id = std::to_string(DeviceIdOf(page->Send(LoginCommand(1))));
    ASSERT_FALSE(WaitFor(*page, 0, 101).isNull());
    ASSERT_EQ(Send(R"({"MainType":62,"SubType":69,"Data":{"Preview":{"videoNums":4,"showMode":1},
                   "Playback":{"videoNums":4,"showMode":1}}})"),
              "0");
  }

  // Brings the opener's view up; returns its window, with the point of the
  // right click in the control (none for the pane's menu, which the page
  // asks for).
  HWND Show(MenuOpener opener, POINT* click) {
    CKxVideoCtrl& ctrl = *page->Ctrl();
    *click = POINT{5, 5};  // above and left of the first pane
    switch (opener) {
      case MenuOpener::Grid:
        Send(R"({"MainType":32,"SubType":1})");
        return ctrl.m_pPreview->m_hWnd;
      case MenuOpener::Playback: {
        const std::string day = R"({"MainType":75,"SubType":13,"Data":{"ID":)" + id +
                                R"(,"RecordTime":{"Year":2024,"Month":2,"Day":1},"chnArr":[1]}})";
        EXPECT_EQ(Send(day), "{\"Code\":0,\"Data\":\"null\"}\n");
        EXPECT_FALSE(WaitFor(*page, 2, 13).isNull());
        EXPECT_EQ(Send(R"({"MainType":75,"SubType":76,"Data":{"ID":)" + id +
                       R"(,"chnArr":[0],"date":{"Year":2024,"Month":2,"Day":1,"Hour":8,"Minute":0}}})"),
                  "{\"Code\":0,\"Data\":[{\"Channel\":1,\"Code\":0}]}\n");
        Send(R"({"MainType":32,"SubType":2})");
        EXPECT_NE(ctrl.m_pPlayBackDlg->Pane(0)->Stream().player, 0) << "plays";
        return ctrl.m_pPlayBackDlg->m_hWnd;
      }
      case MenuOpener::Timeline:
        Send(R"({"MainType":32,"SubType":7})");
        EXPECT_EQ(Send(R"({"MainType":90,"SubType":92,"Data":{"dataTypeArr":[1,2]}})"), "0");
        return ctrl.m_pTimeline->m_hWnd;
      case MenuOpener::Editor:
        Send(WithId(R"({"MainType":32,"SubType":3)"));
        return ctrl.m_pParamVideo->Editor()->m_hWnd;
      case MenuOpener::PaneMenu:
      case MenuOpener::PaneMenuInEvent: {
        Send(R"({"MainType":32,"SubType":1})");
        CWnd& pane = *ctrl.m_pPreview->Pane(0);
        RECT r{};
        pane.GetWindowRect(&r);
        POINT center{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(ctrl.m_hWnd, &center);
        *click = opener == MenuOpener::PaneMenu ? POINT{-1, -1} : center;
        return pane.m_hWnd;
      }
    }
    return nullptr;
  }

  void RunInside(MenuInside inside) {
    switch (inside) {
      case MenuInside::Teardown:
        EXPECT_EQ(Send(WithId(R"({"MainType":4)")), "0");
        break;
      case MenuInside::OtherEditor:
        Send(WithId(R"({"MainType":32,"SubType":4)"));
        break;
      case MenuInside::ControlClosed:
        page->Release();
        break;
    }
  }

  TestPlatform platform;
  std::unique_ptr<PageHarness> page;
  DispatchSink* script = nullptr;
  std::function<void(const std::string&)> onEvent;  // the page's event handler
  HWND pageWindow = nullptr;
  std::string id;
};

struct MenuRow {
  const char* name;
  MenuOpener opener;
  MenuInside inside;
};
void PrintTo(const MenuRow& row, std::ostream* out) { *out << row.name; }

class MenuOverAGoneViewRow : public MenuOverAGoneView, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(MenuOverAGoneViewRow, TheWindowUnderTheMenuGoesWhileItIsOpen) {
  const MenuRow& row = GetParam();
  NewPage();
  POINT click{};
  const HWND view = Show(row.opener, &click);
  ASSERT_TRUE(IsWindowVisible(view));
  const HWND ctrl = page->Ctrl()->m_hWnd;
  if (click.x >= 0) {
    POINT screen = click;
    ClientToScreen(ctrl, &screen);
    ASSERT_EQ(WindowFromPointIn(ctrl, screen), view) << "the click lands on the view itself";
  }
  int opened = 0;
  bool openAfter = true;
  SetMenuChooser([&](MenuTracking& menu) {
    ++opened;
    RunInside(row.inside);
    openAfter = menu.IsOpen();
  });
  const std::string paneMenu = R"({"MainType":5,"SubType":50005,"Data":{"Channel":0}})";
  const std::string paneMenuAnswer = "{\"Code\":3,\"Data\":\"null\"}\n";
  if (row.opener == MenuOpener::PaneMenuInEvent) {
    onEvent = [&](const std::string& text) {
      if (text.find(R"("SubType":50005)") != std::string::npos && !opened) {
        EXPECT_EQ(Send(paneMenu), paneMenuAnswer);
      }
    };
  }
  if (click.x >= 0) {
    InjectMouseButton(ctrl, MouseButton::Right, true, click);
    InjectMouseButton(ctrl, MouseButton::Right, false, click);
    PumpUntil([&] { return opened > 0; }, std::chrono::seconds(5));  // the pane's event is posted
  } else {
    EXPECT_EQ(Send(paneMenu), paneMenuAnswer);
  }
  SetMenuChooser(nullptr);
  EXPECT_EQ(opened, 1) << "the menu's loop ran";
  EXPECT_FALSE(IsWindow(view)) << "the view went inside the loop";
  // The page's menu belongs to the page and stays open; a pane's ends with its pane.
  EXPECT_EQ(openAfter, row.opener != MenuOpener::PaneMenu && row.opener != MenuOpener::PaneMenuInEvent);
  if (row.inside == MenuInside::ControlClosed) {
    EXPECT_FALSE(IsWindow(ctrl));
  } else {
    EXPECT_EQ(Send(WithId(R"({"MainType":4)")), "0") << "the control still answers";
  }
}

const MenuRow kMenuRows[] = {
    {"GridTeardown", MenuOpener::Grid, MenuInside::Teardown},
    {"GridControlClosed", MenuOpener::Grid, MenuInside::ControlClosed},
    {"PlayingManagerTeardown", MenuOpener::Playback, MenuInside::Teardown},
    {"PlayingManagerControlClosed", MenuOpener::Playback, MenuInside::ControlClosed},
    {"TimelineTeardown", MenuOpener::Timeline, MenuInside::Teardown},
    {"TimelineControlClosed", MenuOpener::Timeline, MenuInside::ControlClosed},
    {"EditorTeardown", MenuOpener::Editor, MenuInside::Teardown},
    {"EditorOfAnotherKind", MenuOpener::Editor, MenuInside::OtherEditor},
    {"EditorControlClosed", MenuOpener::Editor, MenuInside::ControlClosed},
    {"PaneMenuTeardown", MenuOpener::PaneMenu, MenuInside::Teardown},
    {"PaneMenuControlClosed", MenuOpener::PaneMenu, MenuInside::ControlClosed},
    {"PaneMenuInEventTeardown", MenuOpener::PaneMenuInEvent, MenuInside::Teardown},
    {"PaneMenuInEventControlClosed", MenuOpener::PaneMenuInEvent, MenuInside::ControlClosed},
};

INSTANTIATE_TEST_SUITE_P(Openers, MenuOverAGoneViewRow, ::testing::ValuesIn(kMenuRows),
                         [](const ::testing::TestParamInfo<MenuRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sessiontest
