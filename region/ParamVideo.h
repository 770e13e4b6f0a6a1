// The region editor's base: a child window over the whole control holding
// one hidden video pane per device channel, of which one shows at a time.
// The panes, their life and full screen are the pane host's
// (video/PaneHost.h), as in the other two views. The region editor
// (region/RegionEditor.h) derives from it and fills in the three region
// operations and the mouse hooks from its engine.
//
// Threads. Everything runs on the control's user-interface thread,
// DrawRegions included: after each change of what is drawn (a mouse
// message, a region load, the channel shown, a resize, the shown picture's
// time on the clock timer) the base records it as each playing pane's
// overlay (CBasicVideoDlg::PublishOverlay), which the pane's player replays
// over every picture without calling the editor. So the regions need no
// lock, and what drawing stores for the window's thread (check boxes, a
// may-save flag) is simply there.
#pragma once
#include <json/json.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/GdiClasses.h"
#include "platform/Text.h"
#include "platform/Wnd.h"
#include "video/PaneHost.h"

class CBasicVideoDlg;

// The page type of the plain editor (request type 4).
constexpr int kPlainEditorPageType = 7;
// Reference picture of the editors that store positions.
constexpr int kRefWidth = 704, kRefHeight = 576;

// The pane a command names: none when the page gave no unsigned number.
using PaneChoice = std::optional<std::uint32_t>;

// The masks of "SubType" 762 as eight 32-bit words each: pane i takes bit
// i mod 32 of word i / 32.
struct PreviewRights {
  std::array<std::uint32_t, 8> covert{};  // "curCovert": set hides the pane
  std::array<std::uint32_t, 8> right{};   // "curPreRight": clear hides the pane
};

class CParamVideo : public CWnd {
 public:
  CParamVideo();
  // Deletes every pane (which stops what still plays) and the window.
  ~CParamVideo() override;

  // The factory's call after construction: result "0" created, "1" it had
  // a window already, "-1" the window could not be made.
  void CreateEditor(CString& result, HWND owner, const Json::Value& config);
  // "videoColor" and "videoNums" of the page's "Paramvideo" value.
  void LoadConfig(const Json::Value& config);
  void CreateVideoWindows();

  // "MainType" 85. StartVideo and StopVideo refuse a channel of none or
  // outside the panes with AfxThrowInvalidArgException before they change
  // anything; with no panes they do nothing.
  void StartVideo(PaneChoice channel, int streamType, int deviceId);
  void StopVideo(PaneChoice channel);
  void StopAllVideo();
  void ShowChannel(int channel);
  // {"Code":c,"Data":"null"}: 2 without panes, 1 without rights (a mask
  // missing), else 0 with every pane masked by its bits.
  CString SetPreviewRights(const std::optional<PreviewRights>& rights);
  // On: the current pane takes the main stream and the editor covers the
  // screen, topmost and taking the mouse; off: the sub stream, and back into
  // the control where it was. Nothing without panes or in the state asked.
  void SetFullScreen(bool on);
  bool FullScreen() const { return m_host.FullScreen(); }

  // The control's entries to the region operations; each republishes what
  // goes over the video (reading may clear a rule that cannot be saved).
  void LoadRegionsAndPublish(const Json::Value& data);
  CString GetRegionsJsonAndPublish();

  // What goes over one pane's video (the pane records it as its overlay):
  // on a context set to the defaults the helpers rely on (black 1-pixel
  // pen, white brush, black text, opaque white background), restored after.
  void DrawOnSurface(HDC dc, int width, int height, int a = 0, int b = 0);
  // Each playing pane records and hands its player the drawing anew.
  void PublishOverlays();

  int PaneCount() const { return m_host.Count(); }
  // Null outside the panes; pane i shows channel i.
  CBasicVideoDlg* Pane(int index) const { return m_host.Pane(index); }
  // The client area's size (0 x 0 without a window).
  SIZE ClientSize() const;

  // Members in the order of the editor's design.
  HWND m_pOwner = nullptr;                // the control window
  std::uint32_t m_clrVideo = 0xFF000000;  // ARGB
  CBrush m_brBackground;
  std::uint8_t m_nVideoNums = 8;
  int m_nPageType = kPlainEditorPageType;
  int m_nCurChannel = 0;
  int m_nRefWidth = kRefWidth, m_nRefHeight = kRefHeight;
  BOOL m_bSupportFull = FALSE;

 protected:
  // The three region operations; the base loads nothing, answers "0" and
  // draws nothing.
  virtual void LoadRegions(const Json::Value& data);
  virtual CString GetRegionsJson();
  virtual void DrawRegions(HDC dc, int width, int height, int a, int b);
  // The shown picture's time as the drawing writes it; empty when the
  // drawing shows no time (the base). The clock timer republishes when it
  // changes.
  virtual std::u16string PlayedTimeText() { return {}; }

  // Mouse hooks in client space, as the shown pane forwards them; what is
  // drawn is republished after each. OnSetCursor answers TRUE when it set
  // the cursor itself (the default processing is then skipped).
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonUp(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);

  // The panes' host, for editor classes that place or drop panes.
  CPaneHost& Host() { return m_host; }

  // Editor classes may keep a message map of their own over this one.
  const MessageMap& GetMessageMap() const override { return kMessages; }
  static const MessageMap kMessages;

 private:
  // A mouse message to its hook, then what is drawn republished.
  template <void (CParamVideo::*Hook)(UINT, POINT)>
  LRESULT OnHookedMouse(WPARAM w, LPARAM l) {
    (this->*Hook)(static_cast<UINT>(w), PointFromLParam(l));
    PublishOverlays();
    return 0;
  }
  // While the drawing shows the picture's time, it is republished as the
  // time it writes changes.
  static constexpr UINT_PTR kClockTimer = 1;
  static constexpr UINT kClockTimerMs = 200;
  void OnTimer(UINT_PTR id);
  LRESULT OnDoubleClick(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  // The pane `channel` names; throws the invalid-argument failure.
  CBasicVideoDlg& ChannelPane(PaneChoice channel);

  CPaneHost m_host{*this};
  std::u16string m_timeDrawn;  // PlayedTimeText when last published
  // The client size as the window's size messages gave it (width in the high
  // half), so other threads never touch the window itself.
  std::atomic<std::uint64_t> m_clientSize{0};
};
