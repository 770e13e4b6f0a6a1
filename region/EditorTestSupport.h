// Tests of region editors: an editor on a window of its own, without a
// device, with mouse messages in client space (as the shown pane forwards
// them) and drawing recorded and replayed over a bitmap as a pane's player
// shows it.
//
//   class MotionTest : public editortest::EditorTest {};
//   TEST_F(MotionTest, DragDrawsARectangle) {
//     auto& editor = MakeAs<MotionEngine>(6);
//     Load(editor, R"({"PageType":6,...})");
//     Drag(editor, {10, 10}, {100, 80});
//     DrawShot shot = Draw(editor, 352, 288);
//     EXPECT_EQ(RGB(255, 0, 0), shot.Pixel(10, 40));
//     EXPECT_EQ(208, CursorId(GetCursor()));
//   }
#pragma once
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Json.h"
#include "common/TextConv.h"
#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "platform/DcShapes.h"
#include "platform/Overlay.h"
#include "platform/Window.h"
#include "region/EditorFactory.h"
#include "region/ParamVideo.h"
#include "region/RegionEditor.h"
#include "session/EventTarget.h"

namespace editortest {

// A bitmap the editor drew on; pixels as COLORREF.
class DrawShot {
 public:
  DrawShot(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    m_bitmap = CreateBitmap32(width, height);
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
  }
  ~DrawShot() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  DrawShot(DrawShot&& other) noexcept
      : m_width(other.m_width),
        m_height(other.m_height),
        m_bitmap(other.m_bitmap),
        m_dc(other.m_dc),
        m_old(other.m_old) {
    other.m_bitmap = nullptr, other.m_dc = nullptr, other.m_old = nullptr;
  }
  DrawShot(const DrawShot&) = delete;
  DrawShot& operator=(const DrawShot&) = delete;

  HDC Dc() const { return m_dc; }
  HBITMAP Bitmap() const { return m_bitmap; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y); }
  // How many pixels have exactly this colour.
  int Count(COLORREF color) const {
    int n = 0;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) n += Pixel(x, y) == color;
    return n;
  }
  // The smallest box holding every pixel of the colour; empty when none.
  RECT Bounds(COLORREF color) const {
    RECT r{m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (Pixel(x, y) == color) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right > r.left ? r : RECT{};
  }

 private:
  int m_width, m_height;
  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

constexpr COLORREF kTestCardGrey = RGB(128, 128, 128);

class EditorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    editors.clear();
    for (HWND host : hosts) DestroyWindow(host);
    hosts.clear();
    ClipCursor(nullptr);
    SetCursor(nullptr);
  }

  // A host window in the control's place: it takes the events the panes
  // post to it, as the control does, so that none is left unfreed.
  static HWND MakeHost(WindowParams params) {
    return CreatePlatformWindow(params, [](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == WM_JSON_EVENT) {
        delete reinterpret_cast<CString*>(wParam);
        return 0;
      }
      return DefWindowProcW(window, msg, wParam, lParam);
    });
  }
  // An editor of class E on a host window of width x height, made as the
  // factory makes it ("Paramvideo" config), shown, with pane 0 shown.
  template <class E = CParamVideo>
  E& Make(const std::string& config = R"({"videoNums":1})", int width = 352, int height = 288) {
    return Place(std::make_unique<E>(), config, width, height);
  }
  // An editor the factory builds for a request type.
  CParamVideo& MakeByRequest(int requestType, const std::string& config = R"({"videoNums":1})", int width = 352,
                             int height = 288) {
    auto made = MakeEditor(requestType, 0);
    EXPECT_TRUE(made) << requestType;
    return Place(std::move(made), config, width, height);
  }
  // The factory's editor for a request type, which must be the region
  // editor around Engine.
  template <class Engine>
  CRegionEditor<Engine>& MakeAs(int requestType, const std::string& config = R"({"videoNums":1})", int width = 352,
                                int height = 288) {
    auto* editor = dynamic_cast<CRegionEditor<Engine>*>(&MakeByRequest(requestType, config, width, height));
    EXPECT_TRUE(editor) << "request type " << requestType << " builds another editor";
    if (!editor) throw std::logic_error("another editor");
    return *editor;
  }

  static Json::Value ParseJson(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(JsonParse(text, v)) << text;
    return v;
  }
  // Command 85/35 and 85/34 as the control calls them.
  static void Load(CParamVideo& editor, const std::string& json) { editor.LoadRegionsAndPublish(ParseJson(json)); }
  static Json::Value Regions(CParamVideo& editor) {
    Json::Value v;
    const std::string text = WideToUtf8(editor.GetRegionsJsonAndPublish().str());
    if (!JsonParse(text, v)) v = Json::Value(text);
    return v;
  }

  // Mouse messages in the editor's client space, as the shown pane
  // forwards them (flags: MK_LBUTTON and the like).
  static void Mouse(CParamVideo& editor, UINT message, POINT p, UINT flags = 0) {
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK)
      SendMessageW(editor.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(editor.m_hWnd), MakeLParam(HTCLIENT, message));
    SendMessageW(editor.m_hWnd, message, flags, MakeLParam(p.x, p.y));
  }
  static void Move(CParamVideo& editor, POINT p, UINT flags = 0) { Mouse(editor, WM_MOUSEMOVE, p, flags); }
  static void Press(CParamVideo& editor, POINT p) { Mouse(editor, WM_LBUTTONDOWN, p, MK_LBUTTON); }
  static void Release(CParamVideo& editor, POINT p) { Mouse(editor, WM_LBUTTONUP, p, 0); }
  static void Click(CParamVideo& editor, POINT p) {
    Press(editor, p);
    Release(editor, p);
  }
  // Press at `from`, moves in `steps` steps with the button held, release at `to`.
  static void Drag(CParamVideo& editor, POINT from, POINT to, int steps = 4) {
    Move(editor, from);
    Press(editor, from);
    for (int i = 1; i <= steps; ++i)
      Move(editor, POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, MK_LBUTTON);
    Release(editor, to);
  }

  // One picture's drawing over a bitmap of width x height filled with `fill`
  // (a flat grey test card by default), as a pane's player shows it: the
  // editor's drawing recorded as an overlay, replayed over the picture.
  static DrawShot Draw(CParamVideo& editor, int width, int height, COLORREF fill = kTestCardGrey) {
    DrawShot shot(width, height, fill);
    const auto overlay = RecordOverlay(width, height, [&](HDC dc) { editor.DrawOnSurface(dc, width, height); });
    BitmapPixels pixels(shot.Bitmap());
    ReplayOverlay(*overlay, pixels.Data(), pixels.Stride(), pixels.Width(), pixels.Height());
    return shot;
  }

  template <class E>
  E& Place(std::unique_ptr<E> editor, const std::string& config, int width, int height) {
    WindowParams params;
    params.rect = RECT{0, 0, width, height};
    params.className = "EditorTestHost";
    HWND host = MakeHost(params);
    hosts.push_back(host);
    E& ref = *editor;
    CString result;
    ref.CreateEditor(result, host, ParseJson(config));
    EXPECT_EQ(u"0", result.str());
    ref.ShowWindow(SW_SHOW);
    ref.ShowChannel(0);
    editors.push_back(std::move(editor));
    return ref;
  }

  std::vector<HWND> hosts;
  std::vector<std::unique_ptr<CParamVideo>> editors;
};

}  // namespace editortest

namespace editortest {

// While it lives, the factory builds E for the request type; the row it
// replaced comes back after.
template <class E>
class ScopedEditorRow {
 public:
  explicit ScopedEditorRow(int requestType)
      : m_type(requestType), m_old(ReplaceEditorMaker(requestType, [](int) -> std::unique_ptr<CParamVideo> {
          return std::make_unique<E>();
        })) {}
  ~ScopedEditorRow() { ReplaceEditorMaker(m_type, m_old); }
  ScopedEditorRow(const ScopedEditorRow&) = delete;
  ScopedEditorRow& operator=(const ScopedEditorRow&) = delete;

 private:
  int m_type;
  EditorMaker m_old;
};

}  // namespace editortest
