// The region editor's base: a child window over the whole control holding
// one hidden video pane per device channel, of which one shows at a time.
// The panes, their life and full screen are the pane host's
// (video/PaneHost.h), as in the other two views. The region editor
// (region/RegionEditor.h) derives from it and fills in the three region
// operations and the mouse hooks from its engine.
//
// Threads. Everything runs on the control's user-interface thread except
// DrawRegions, which runs on each playing pane's player thread once per
// picture. The editor lock (LockRegions) keeps the two apart: the base
// takes it around DrawRegions and around every window-thread entry that
// touches regions (LoadRegions, GetRegionsJson and the mouse hooks), so an
// engine never takes it itself in those. Whatever drawing stores for
// the window thread (check boxes, a may-save flag) it stores under the lock
// too. Starting and stopping video never holds the lock: a player's stop
// waits for its draw callback, which may be waiting for the lock.
#pragma once
#include <json/json.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/GdiClasses.h"
#include "platform/Text.h"
#include "platform/Wnd.h"
#include "video/PaneHost.h"

class CBasicVideoDlg;

// The page type of the plain editor (request type 4).
constexpr int kPlainEditorPageType = 7;
// Reference picture of the editors that store positions.
constexpr int kRefWidth = 704, kRefHeight = 576;

using RegionLock = std::unique_lock<std::recursive_mutex>;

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

  // The control's entries to the region operations: each under the lock.
  void LoadRegionsLocked(const Json::Value& data);
  CString GetRegionsJsonLocked();

  // Registered with KxPlayRegisterDrawFun; `user` is the editor's route.
  static void DrawCallback(void* dc, int32_t width, int32_t height, void* user, int32_t a, int32_t b);
  // One picture's drawing as the player thread does it: under the lock,
  // on a context set to the defaults the helpers rely on (black 1-pixel
  // pen, white brush, black text, opaque white background), restored after.
  void DrawOnSurface(HDC dc, int width, int height, int a = 0, int b = 0);

  // Takes the editor lock (see the top of this file). Recursive, so a hook
  // may call another locked entry.
  RegionLock LockRegions() { return RegionLock(m_regionLock); }
  // The lock when it is free now (owns_lock() tells).
  RegionLock TryLockRegions() { return RegionLock(m_regionLock, std::try_to_lock); }

  int PaneCount() const { return m_host.Count(); }
  // Null outside the panes; pane i shows channel i.
  CBasicVideoDlg* Pane(int index) const { return m_host.Pane(index); }
  // The client area's size (0 x 0 without a window). Any thread: the draw
  // callback asks from the player's thread while the window may be going.
  SIZE ClientSize() const;
  std::uintptr_t Route() const { return m_route; }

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
  // draws nothing. Called with the editor lock held.
  virtual void LoadRegions(const Json::Value& data);
  virtual CString GetRegionsJson();
  virtual void DrawRegions(HDC dc, int width, int height, int a, int b);

  // Mouse hooks in client space, as the shown pane forwards them; called
  // with the editor lock held. OnSetCursor answers TRUE when it set the
  // cursor itself (the default processing is then skipped).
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
  // A mouse message to its hook, under the lock.
  template <void (CParamVideo::*Hook)(UINT, POINT)>
  LRESULT OnLockedMouse(WPARAM w, LPARAM l) {
    RegionLock lock = LockRegions();
    (this->*Hook)(static_cast<UINT>(w), PointFromLParam(l));
    return 0;
  }
  LRESULT OnDoubleClick(WPARAM, LPARAM);
  LRESULT OnSetCursorMessage(WPARAM, LPARAM);
  LRESULT OnCtlColor(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnDestroyMessage(WPARAM, LPARAM);
  // The pane `channel` names; throws the invalid-argument failure.
  CBasicVideoDlg& ChannelPane(PaneChoice channel);

  CPaneHost m_host{*this};
  std::recursive_mutex m_regionLock;
  std::uintptr_t m_route = 0;
  // The client size as the window's size messages gave it (width in the high
  // half), so other threads never touch the window itself.
  std::atomic<std::uint64_t> m_clientSize{0};
};
