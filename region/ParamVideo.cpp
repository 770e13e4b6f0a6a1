/*
 * Runs the base region editor: a child window filled with one video pane per configured channel,
 * over which a derived class draws its regions. CreateEditor reads the configuration, makes the
 * window and then the panes, and each pane calls back into DrawOnSurface for its drawing. Mouse
 * messages pass through virtual hooks, which do nothing here, and the drawing is then republished.
 * StartVideo and StopVideo find their pane through ChannelPane, but return first while there are
 * no panes, as before CreateEditor has succeeded.
 */
#include "region/ParamVideo.h"

#include "common/JsonRead.h"
#include "common/Json.h"
#include "common/TextConv.h"
#include "platform/DcShapes.h"
#include "platform/OleControl.h"
#include "platform/Window.h"
#include "video/PaneRegistry.h"
#include "video/BasicVideoDlg.h"

// A double click has its own handler instead of OnHookedMouse because it may also switch full
// screen and ends in the default processing.
const MessageMap CParamVideo::kMessages{
    &CWnd::kMessages,
    {
        on::Message(WM_MOUSEMOVE, &CParamVideo::OnHookedMouse<&CParamVideo::OnMouseMove>),
        on::Message(WM_LBUTTONDOWN, &CParamVideo::OnHookedMouse<&CParamVideo::OnLButtonDown>),
        on::Message(WM_LBUTTONUP, &CParamVideo::OnHookedMouse<&CParamVideo::OnLButtonUp>),
        on::Message(WM_LBUTTONDBLCLK, &CParamVideo::OnDoubleClick),
        on::Message(WM_SETCURSOR, &CParamVideo::OnSetCursorMessage),
        on::Size(&CParamVideo::OnSize),
        on::Timer(&CParamVideo::OnTimer),
        on::Message(WM_DESTROY, &CParamVideo::OnDestroyMessage),
    }};

CParamVideo::CParamVideo() { m_brBackground.CreateSolidBrush(RGB(0, 0, 0)); }

CParamVideo::~CParamVideo() {
  // The panes go before the window and the rest of the editor, since each holds a drawer that
  // captures this.
  m_host.Clear();
  DestroyWindow();
}

void CParamVideo::CreateEditor(CString& result, HWND owner, const Json::Value& config) {
  result = CString(u"-1");
  if (HasWindow()) {
    result = CString(u"1");
    return;
  }
  // Must precede CreateVideoWindows, which takes the pane count and colour from these members.
  LoadConfig(config);
  WindowParams params;
  params.parent = owner;
  params.visible = false;
  params.className = "KxRegionEditor";
  if (!CreatePlatform(params)) return;
  m_pOwner = owner;
  CreateVideoWindows();
  SetTimer(kClockTimer, kClockTimerMs);
  RECT client{};
  ::GetClientRect(owner, &client);
  // Sized only after the panes exist, so that OnSize can lay them out along with the window.
  MoveWindow(client, TRUE);
  result = CString(u"0");
}

void CParamVideo::LoadConfig(const Json::Value& config) {
  const Json::Value& color = JsonMember(config, "videoColor");
  if (!color.isNull()) {
    // Only the low byte of each part counts: 257 becomes 1 and -1 becomes 255, so a part cannot
    // spill into its neighbour's bits.
    auto part = [&](const char* key) { return static_cast<std::uint32_t>(JsonInt(color, key)) & 0xFF; };
    m_clrVideo = part("a") << 24 | part("r") << 16 | part("g") << 8 | part("b");
  } else {
    m_clrVideo = 0xFF000000;
  }
  const Json::Value& nums = JsonMember(config, "videoNums");
  // Absent or null means 8 panes, while an explicit 0 means none. Larger numbers are cut to 8
  // bits, so 300 gives 44.
  m_nVideoNums = nums.isNull() ? 8 : static_cast<std::uint8_t>(JsonInt(config, "videoNums"));
}

void CParamVideo::CreateVideoWindows() {
  PaneStyle style;
  style.kind = PANE_KIND_REGION;
  style.eventWindow = m_pOwner;
  style.videoColor = style.selColor = m_clrVideo;
  style.border = 0;  // no selection border
  // A pane that cannot be made ends the row: the editor has fewer panes.
  // Over each pane's video goes the editor's drawing, not the pane's.
  for (int i = 0; i < m_nVideoNums; ++i) {
    CBasicVideoDlg* pane = m_host.Add(style);
    if (!pane) break;
    pane->SetOverlayDrawer([this](HDC dc, int width, int height) { DrawOnSurface(dc, width, height); });
  }
}

SIZE CParamVideo::ClientSize() const {
  const std::uint64_t size = m_clientSize.load();
  return SIZE{static_cast<LONG>(size >> 32), static_cast<LONG>(size & 0xFFFFFFFFu)};
}

LRESULT CParamVideo::OnDestroyMessage(WPARAM, LPARAM) {
  // ClientSize reports 0 x 0 from here on.
  m_clientSize = 0;
  return 0;
}

CBasicVideoDlg& CParamVideo::ChannelPane(PaneChoice channel) {
  // Compared as unsigned, so a huge number such as 4294967295 is refused rather than turning into
  // pane index -1.
  if (!channel || *channel >= static_cast<std::uint32_t>(PaneCount())) AfxThrowInvalidArgException();
  return *Pane(static_cast<int>(*channel));
}

void CParamVideo::StartVideo(PaneChoice channel, int streamType, int deviceId) {
  if (m_host.Count() == 0) return;
  CBasicVideoDlg& pane = ChannelPane(channel);
  pane.ChangeStream(streamType);
  // A pane that starts playing publishes the editor's drawing itself.
  pane.StartLive(deviceId, 0);
}

void CParamVideo::StopVideo(PaneChoice channel) {
  if (m_host.Count() == 0) return;
  ChannelPane(channel).StopLive();
}

void CParamVideo::StopAllVideo() {
  // The panes that exist: creation may have stopped early.
  for (auto& pane : m_host.Panes()) pane->StopLive();
}

void CParamVideo::ShowChannel(int channel) {
  if (m_host.Count() == 0) return;
  for (int i = 0; i < PaneCount(); ++i) {
    // A channel outside the panes matches nothing: every pane is hidden and m_nCurChannel keeps
    // its last valid value.
    const bool shown = i == channel;
    Pane(i)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    if (shown) m_nCurChannel = channel;
  }
  // The drawing shows the shown pane's time.
  PublishOverlays();
}

namespace {
// {"Code":code,"Data":"null"}, "null" being the four-letter string.
CString ResultCodeText(int code) {
  Json::Value answer;
  answer["Code"] = code;
  answer["Data"] = "null";
  return CString(Utf8ToWide(JsonWrite(answer)));
}
}  // namespace

CString CParamVideo::SetPreviewRights(const std::optional<PreviewRights>& rights) {
  if (m_host.Count() == 0) return ResultCodeText(2);
  if (!rights) return ResultCodeText(1);
  for (int i = 0; i < PaneCount(); ++i) {
    const std::uint32_t bit = 1u << (i % 32);
    // Pane 33 reads bit 1 of word 1. A set covert bit hides the pane even when its right bit is
    // set.
    const std::size_t word = static_cast<std::size_t>(i / 32);
    // At most 255 panes: the eight words cover them all.
    const bool hidden =
        word < rights->covert.size() && ((rights->covert[word] & bit) != 0 || (rights->right[word] & bit) == 0);
    Pane(i)->SetMasked(hidden);
  }
  return ResultCodeText(0);
}

void CParamVideo::LoadRegionsAndPublish(const Json::Value& data) {
  LoadRegions(data);
  PublishOverlays();
}

CString CParamVideo::GetRegionsJsonAndPublish() {
  CString answer = GetRegionsJson();
  // Reading may drop a rule that cannot be saved.
  PublishOverlays();
  return answer;
}

void CParamVideo::LoadRegions(const Json::Value&) {}
CString CParamVideo::GetRegionsJson() { return CString(u"0"); }
void CParamVideo::DrawRegions(HDC, int, int, int, int) {}
void CParamVideo::OnMouseMove(UINT, POINT) {}
void CParamVideo::OnLButtonDown(UINT, POINT) {}
void CParamVideo::OnLButtonUp(UINT, POINT) {}
void CParamVideo::OnLButtonDblClk(UINT, POINT) {}
BOOL CParamVideo::OnSetCursor(HWND, UINT, UINT) { return FALSE; }

LRESULT CParamVideo::OnSetCursorMessage(WPARAM w, LPARAM l) {
  // The low word is the hit-test code and the high word the mouse message that caused this, such
  // as 512 for WM_MOUSEMOVE.
  if (OnSetCursor(reinterpret_cast<HWND>(w), LowWord(static_cast<std::uintptr_t>(l)),
                  HighWord(static_cast<std::uintptr_t>(l))))
    return TRUE;
  return Default();
}
