// The pane's mouse: selection and drag start for the owner, the drag
// rectangle of digital zoom and region drawing, fisheye control, and the
// context menu through the owner-drawn menu.
#include <memory>
#include <vector>

#include "common/Json.h"
#include "platform/Cursor.h"
#include "session/EventTarget.h"
#include "platform/MenuTrack.h"
#include "platform/WindowTree.h"
#include "video/BasicVideoDlg.h"
#include "video/FishControl.h"
#include "video/MyMenu.h"
#include "video/PaneMenu.h"

namespace {
// Regions drawn for the page are reported on this frame.
constexpr int kRegionFrameWidth = 704, kRegionFrameHeight = 576;
}  // namespace

void CBasicVideoDlg::PostToParent(UINT message, WPARAM w, LPARAM l) {
  if (HWND parent = m_hWnd ? GetParent(m_hWnd) : nullptr) PostMessageW(parent, message, w, l);
}

// Takes off the title's height but not the border. With a title of 20, a y of 50 becomes 30, and a
// point inside the title comes out negative.
POINT CBasicVideoDlg::CursorOf(LPARAM l) const {
  POINT p = PointFromLParam(l);
  if (m_look.titleShown) p.y -= m_look.titleHeight;
  return p;
}

bool CBasicVideoDlg::ModeOn() { return m_drawing.digitalZoom || m_drawing.regionDraw; }

// Sends the point as fractions of the pane, so (160, 60) in a 320 by 240 pane becomes 0.5 and
// 0.25. windowSize chooses the whole window as the measure instead of its client area.
void CBasicVideoDlg::SendFishMouse(int action, POINT point, bool windowSize, float wheel) {
  RECT r{};
  if (windowSize) ::GetWindowRect(m_hWnd, &r);
  else GetClientRect(&r);
  // Formulas of a pane of no size stop here.
  if (RectWidth(r) <= 0 || RectHeight(r) <= 0 || !m_stream.player) return;
  FishRequest request = FishMouseRequest(action, static_cast<float>(point.x) / RectWidth(r),
                                         static_cast<float>(point.y) / RectHeight(r), wheel);
  KxPlayFishControl(m_stream.player, request.data());
}

LRESULT CBasicVideoDlg::OnSetCursor(WPARAM w, LPARAM l) {
  // During zoom or region drawing the parent is not told, and OnMouseMove sets the cross cursor
  // itself.
  if (!ModeOn()) PostToParent(WM_SETCURSOR, w, l);
  return 0;
}

LRESULT CBasicVideoDlg::OnLButtonDown(WPARAM w, LPARAM l) {
  const POINT p = CursorOf(l);
  if (!ModeOn()) {
    PostToParent(WM_PANE_DRAG_START, m_look.position, 0);
  } else {
    RECT surface{};
    ::GetWindowRect(m_showStatic.m_hWnd, &surface);
    // Keeps the pointer on the surface while the rectangle is drawn; OnLButtonUp frees it again.
    ClipCursor(&surface);
    m_drawing.dragRect = RECT{p.x, p.y, p.x, p.y};
  }
  RECT client{};
  GetClientRect(&client);
  int marker = -1;
  PaneMarkers& markers = m_drawing.markers;
  // Markers can be grabbed only on the pane with channel 0, and only a positive answer from
  // HitTest starts a move.
  if (markers.m_editing && m_look.channel == 0) marker = markers.HitTest(p, RectWidth(client), RectHeight(client));
  if (marker > 0) markers.StartMove(marker, p);
  if (marker > 0) {
    RECT pane{};
    ::GetWindowRect(m_hWnd, &pane);
    ClipCursor(&pane);
  } else if (m_stream.fisheyeOn) {
    SendFishMouse(FISH_MOUSE_LEFT_DOWN, p, true);
    RECT pane{};
    ::GetWindowRect(m_hWnd, &pane);
    ClipCursor(&pane);
  } else {
    // Sent for a press that took no marker on a pane without fisheye, also while zoom or region
    // drawing is on.
    SendEvent(50000, Json::Value(Json::objectValue));
  }
  PublishOverlay();
  PostToParent(WM_LBUTTONDOWN, w, l);
  return 0;
}

LRESULT CBasicVideoDlg::OnMouseMove(WPARAM w, LPARAM l) {
  const POINT p = CursorOf(l);
  if (ModeOn()) {
    SetCursor(LoadCursorW(nullptr, IDC_CROSS));
    RECT& d = m_drawing.dragRect;
    if (m_rectMoved) {
      // Moves the rectangle so that its left top corner lies under the pointer, size unchanged:
      // {10,10,60,40} with the pointer at (30,25) becomes {30,25,80,55}.
      const int dx = p.x - d.left, dy = p.y - d.top;
      d = RECT{d.left + dx, d.top + dy, d.right + dx, d.bottom + dy};
    } else if (w == MK_LBUTTON) {
      // A start above the surface, in the title, has a negative top; the corner then follows the
      // pointer until it reaches zero or more.
      if (d.top < 0) d.left = p.x, d.top = p.y;
      d.right = p.x;
      d.bottom = p.y;
    }
  } else {
    RECT client{};
    GetClientRect(&client);
    bool moved = false;
    const bool editing = m_drawing.markers.m_editing && w == MK_LBUTTON;
    if (editing) moved = m_drawing.markers.MoveTo(p, RectWidth(client), RectHeight(client));
    if (moved) ReportOsdPositions();
    else if (!editing && m_stream.fisheyeOn) SendFishMouse(FISH_MOUSE_MOVE, p, true);
  }
  PublishOverlay();
  PostToParent(WM_MOUSEMOVE, w, l);
  return 0;
}

LRESULT CBasicVideoDlg::OnLButtonUp(WPARAM w, LPARAM l) {
  const POINT p = CursorOf(l);
  const bool zoom = m_drawing.digitalZoom != 0, region = m_drawing.regionDraw != 0;
  // Copied first, because the steps below may change the pane's own rectangle.
  const RECT drag = m_drawing.dragRect;
  if (zoom || region) {
    // Freed before the early return below, so the pointer does not stay confined when a zoom is
    // refused.
    ClipCursor(nullptr);
    if (m_rectMoved) {
      // This release only ends the moving: the rectangle stays, and nothing is zoomed or reported.
      m_rectMoved = 0;
    } else if (zoom) {
      // A rectangle too small, or a zoom inside the zoom not applied, stays
      // with the pane.
      if (!ZoomTo(drag)) return 0;
    } else {
      const RECT s = SurfaceClient();
      // Guards the divisions below against a surface of no size; the rectangle is then cleared
      // without an event.
      if (RectWidth(s) > 0 && RectHeight(s) > 0) {
        // A drag may run in any direction. On a 352 by 288 surface both factors are 2, so a drag
        // from (100,80) to (40,20) is reported as x 80, y 40, w 120, h 120.
        const RECT d = NormalizedRect(drag);
        const double sx = static_cast<double>(kRegionFrameWidth) / RectWidth(s);
        const double sy = static_cast<double>(kRegionFrameHeight) / RectHeight(s);
        Json::Value data(Json::objectValue);
        data["x"] = static_cast<int>(d.left * sx);
        data["y"] = static_cast<int>(d.top * sy);
        data["w"] = static_cast<int>(RectWidth(d) * sx);
        data["h"] = static_cast<int>(RectHeight(d) * sy);
        SendEvent(117, data);
      }
      m_drawing.dragRect = RECT{};
    }
  } else if (m_stream.fisheyeOn) {
    SendFishMouse(FISH_MOUSE_LEFT_UP, p, true);
    ClipCursor(nullptr);
  } else {
    if (m_drawing.markers.m_editing) {
      ClipCursor(nullptr);
      m_drawing.markers.EndMove();
    }
  }
  PublishOverlay();
  PostToParent(WM_LBUTTONUP, w, l);
  return 0;
}

LRESULT CBasicVideoDlg::OnLButtonDblClk(WPARAM w, LPARAM l) {
  const POINT p = CursorOf(l);
  if (m_stream.fisheyeOn) {
    SendFishMouse(FISH_MOUSE_LEFT_DOUBLE, p, false);
  } else {
    RECT s{};
    if (m_showStatic.m_hWnd) {
      ::GetWindowRect(m_showStatic.m_hWnd, &s);
      // GetWindowRect answers in screen coordinates, so both corners are converted to the pane's
      // client area. Without a surface window the rectangle stays all zero.
      POINT tl{s.left, s.top}, br{s.right, s.bottom};
      ScreenToClient(m_hWnd, &tl);
      ScreenToClient(m_hWnd, &br);
      s = RECT{tl.x, tl.y, br.x, br.y};
    }
    Json::Value data(Json::objectValue);
    data["point"]["x"] = static_cast<int>(p.x);
    data["point"]["y"] = static_cast<int>(p.y);
    data["rect"]["left"] = static_cast<int>(s.left);
    data["rect"]["top"] = static_cast<int>(s.top);
    data["rect"]["right"] = static_cast<int>(s.right);
    data["rect"]["bottom"] = static_cast<int>(s.bottom);
    SendEvent(50001, data);
    // With zoom or region drawing on, the rectangle now follows the pointer until the next left
    // release clears the flag.
    m_rectMoved = 1;
  }
  PostToParent(WM_LBUTTONDBLCLK, w, l);
  return 0;
}

LRESULT CBasicVideoDlg::OnRButtonUp(WPARAM, LPARAM) {
  // The right button leaves a zoomed picture first and sends no event for it. During region
  // drawing alone it does nothing.
  if (m_drawing.digitalZoom) ResetZoom();
  else if (!ModeOn()) SendEvent(50005, Json::Value(Json::objectValue));
  return 0;
}

LRESULT CBasicVideoDlg::OnRButtonDblClk(WPARAM, LPARAM l) {
  if (m_stream.fisheyeOn) SendFishMouse(FISH_MOUSE_RIGHT_DOUBLE, CursorOf(l), false);
  return 0;
}

LRESULT CBasicVideoDlg::OnMouseWheel(WPARAM w, LPARAM l) {
  if (m_stream.fisheyeOn) {
    POINT p = PointFromLParam(l);
    // A wheel message carries screen coordinates, unlike the other mouse messages, so CursorOf
    // does not fit here.
    ScreenToClient(m_hWnd, &p);
    // The cast restores the sign of the wheel step: a high word of 0xFF88 is -120.
    SendFishMouse(FISH_MOUSE_WHEEL, p, false, static_cast<short>(HighWord(w)));
  }
  PostToParent(WM_MOUSEWHEEL, w, l);
  return 0;
}

int CBasicVideoDlg::FishEyeControl(int direction, int speed, int start) {
  FishRequest request = FishPtzRequest(direction, speed, start != 0);
  return KxPlayFishControl(m_stream.player, request.data());
}

void CBasicVideoDlg::ShowContextMenu(const Json::Value& streams) {
  // Only the integer 1 switches a flag on; true or "1" does not. The object test comes first
  // because a lookup by key needs an object.
  auto flag = [&](const char* key) { return streams.isObject() && streams[key].isInt() && streams[key].asInt() == 1; };
  PaneMenuState state;
  state.playing = m_stream.player != 0;
  state.zeroChannel = m_look.zeroChannel != 0;
  state.mainstream = flag("Mainstream");
  state.substream = flag("Substream");
  state.mobilestream = flag("Mobilestream");
  state.streamType = m_stream.streamType;
  state.bitRateText = m_stream.bitRateText != 0;
  state.fullScreen = m_look.fullScreen != 0;
  const std::vector<PaneMenuItem> items = PaneMenuItems(state);
  // The items' data lives until the menu is gone.
  std::vector<MenuItemData> data(items.size());
  CMyMenu menu;
  menu.CreatePopupMenu();
  for (size_t i = 0; i < items.size(); ++i) {
    data[i].kind = items[i].id ? 1 : 0;
    // Widens character by character, which is right for ASCII texts.
    for (const char* c = items[i].text; *c; ++c) data[i].text.push_back(static_cast<char16_t>(*c));
    menu.AppendMenu(MF_OWNERDRAW, static_cast<UINT_PTR>(items[i].id), reinterpret_cast<LPCWSTR>(&data[i]));
    if (items[i].checked) menu.CheckMenuItem(static_cast<UINT>(items[i].id), MF_CHECKED);
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  // The menu's loop runs the page's calls: one may delete this pane. Its
  // window goes with it, which ends the menu with no choice, so a choice
  // means the pane is still here; without one, touch nothing of it.
  const int chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
  if (chosen) OnMenuCommand(chosen);
}

void CBasicVideoDlg::OnMenuCommand(int id) {
  // The value the flag would take, not the one it has: with the text off, the event says on. It is
  // stored only after PaneMenuEvent has accepted the command.
  const bool flipped = m_stream.bitRateText == 0;
  int subType = 0;
  Json::Value data;
  if (!PaneMenuEvent(id, flipped, subType, data)) return;
  if (id == PANE_MENU_BIT_RATE) m_stream.bitRateText = flipped ? 1 : 0;
  SendEvent(subType, data);
}

void CBasicVideoDlg::GetFishEyeState(std::string& result) {
  FishRequest request = FishStateRequest();
  // The player writes its answer into the same request, and FishSelectedView reads it from there.
  KxPlayFishControl(m_stream.player, request.data());
  Json::Value answer(Json::objectValue);
  answer["chSelect"] = FishSelectedView(request);
  result = JsonWrite(answer);
}

void CBasicVideoDlg::SetOsdPositions(const Json::Value& positions) {
  m_drawing.markers.Set(positions);
  PublishOverlay();
}

// Built by hand instead of through SendEvent: MainType is 1 for every kind of pane, no "Channel"
// is added to the data, and no status is posted back to the pane.
void CBasicVideoDlg::ReportOsdPositions() {
  Json::Value event(Json::objectValue);
  event["MainType"] = 1;
  event["SubType"] = 104;
  event["Data"] = m_drawing.markers.Report();
  PostJsonTextToControl(m_look.eventWindow, PrepareJsonEvent(event).text);
}
