// The panes of one view and everything about them that is the view's, not a
// pane's: their life (made, dropped, deleted), their order (which pane lies
// at which position), their placement (split mode, pages, slots), the
// selected pane, full screen (a topmost window over the screen that takes
// the mouse), and the proportion and digital zoom given to all of them.
// The live-view grid and the playback manager each hold one and keep only
// their own commands; OBS's scene (libobs/obs-scene.c) is the model: one
// container owns its items' order, selection and placement, and every view
// uses it.
//
// A pane's index (the "Channel" of commands and events) is fixed from its
// making; its position changes only by a swap or a reset of the order.
// Every position below the pane count holds a pane. The window's thread
// only.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Wnd.h"

class CBasicVideoDlg;

// The split modes of both views: windows per page and layout kind of mode 0
// to 14 (the geometry is video/PaneLayout.h).
struct SplitMode {
  std::uint8_t windows;
  std::uint8_t kind;
};
inline constexpr int kSplitModes = 15;
extern const SplitMode kSplitModeTable[kSplitModes];
// A page's "ShowMode": a whole number from 0, nullopt for anything else. A
// number past the table keeps the current split mode: it is returned as
// kSplitModes.
std::optional<int> SplitModeOf(const Json::Value& showMode);

// What every pane of a view gets when it is made.
struct PaneStyle {
  std::uint8_t kind = 0;  // PaneKind
  HWND eventWindow = nullptr;
  std::uint32_t videoColor = 0xFF000000;  // surface background and frame
  std::uint32_t selColor = 0xFF000000;    // frame of the selected pane
  std::uint8_t border = 1;
  BOOL titleShown = 0;
  std::uint32_t titleColor = 0xFF000000;
  int titleHeight = 0;
  std::u16string titleText;  // left text, followed by the channel number
  std::u16string idleText;
};

class CPaneHost {
 public:
  // `view` is the window the panes are children of; it outlives the host.
  explicit CPaneHost(CWnd& view);
  // Deletes the panes; each stops what it still plays.
  ~CPaneHost();
  CPaneHost(const CPaneHost&) = delete;
  CPaneHost& operator=(const CPaneHost&) = delete;

  // ---- Life ----
  // Makes the next pane (index = position = the pane count) as a hidden
  // child of the view, styled; null when its window cannot be made.
  CBasicVideoDlg* Add(const PaneStyle& style);
  // Deletes the last pane (the caller stops its recording first); the pane
  // at the last position takes the position it held.
  void RemoveLast();
  // Deletes every pane: the view does so before its window goes.
  void Clear();
  int Count() const { return static_cast<int>(m_panes.size()); }
  // By index; null for none.
  CBasicVideoDlg* Pane(int index) const;
  // By position; null for none.
  CBasicVideoDlg* PaneAt(int position) const;
  const std::vector<std::unique_ptr<CBasicVideoDlg>>& Panes() const { return m_panes; }
  // Panes exist and the last has its window: a page can be laid out.
  bool Ready() const;

  // ---- Order ----
  // The index of the pane at each position.
  std::vector<int> Order() const;
  // Every pane back at the position of its index; the panes move to their
  // slots at the next layout.
  void ResetOrder();
  // Swaps the panes at two positions, each taking the other's place on
  // screen now; false when either position holds no pane.
  bool Swap(int first, int second);

  // ---- Placement ----
  void SetSplit(int windowsPerPage, int layoutKind);
  void SetSpacing(int margin, int padding);
  // The six-window page as a plain 2 x 3 grid.
  void SetSixAsGrid(bool on) { m_sixAsGrid = on; }
  int WindowsPerPage() const { return m_perPage; }
  int LayoutKind() const { return m_layoutKind; }
  int Margin() const { return m_margin; }
  int Padding() const { return m_padding; }
  // The page index the paging counts from (see the pagings below).
  int Page() const { return m_page; }
  void SetPage(int page) { m_page = page; }
  int PageCount() const;
  // The view's client area (the screen in full screen) less the padding.
  RECT PageArea() const;
  // The page's slot rectangles, in the view's client coordinates.
  std::vector<RECT> Slots() const;
  // The two pagings the views share: the page before
  // and the page after the current one, each shown alone.
  void ShowPreviousPage();
  void ShowNextPage();
  // Page n: 0 by the previous-page way from page 1, any other by the
  // next-page way from page n - 1. Every negative page is page -1, empty.
  void TurnPage(int page);
  // The position under a screen point on the page shown, or -1.
  int HitTest(POINT screen) const;

  // ---- Selection ----
  int Selected() const { return m_selected; }
  // Moves the selection ring (and the sound) to pane `index`; false when
  // there is no such pane. The same pane again changes nothing.
  bool Select(int index);

  // ---- Full screen ----
  bool FullScreen() const { return m_fullScreen; }
  // On: the view leaves `owner` for a topmost window over the whole screen
  // that takes the mouse; off: back into `owner` where it was. Asked for the
  // state it is in, nothing changes. The page is laid out again (WM_SIZE).
  void SetFullScreen(bool on, HWND owner);

  // ---- Proportion and zoom ----
  int Ratio() const { return m_ratio; }
  // Stores the proportion and gives it to panes [first, end).
  void SetRatio(int value, int first, int end);
  // The stored proportion to one pane: 0 for a zero-channel pane; the
  // player gets it unless zoom or region drawing holds the picture.
  void ApplyRatio(CBasicVideoDlg& pane) const;
  bool ZoomAll() const { return m_zoomAll; }
  // Flips zoom for the view and each of panes [0, end).
  void ToggleZoomAll(int end);

 private:
  CWnd& m_view;
  std::vector<std::unique_ptr<CBasicVideoDlg>> m_panes;  // by index
  std::vector<CBasicVideoDlg*> m_positions;              // by position
  int m_perPage = 1;
  int m_layoutKind = 0;
  int m_margin = 3;
  int m_padding = 10;
  bool m_sixAsGrid = false;
  int m_page = 0;
  int m_selected = 0;
  bool m_fullScreen = false;
  RECT m_saved{};
  int m_ratio = 0;
  bool m_zoomAll = false;
};

// The per-pane answers of the snapshot and recording lists: element `i` of
// the page's "chnNameArr" (empty when it is no text), and the folder of the
// first answer with "Code" 0 (its "Url" up to and including the last
// backslash, at most 259 bytes; "" when none).
std::string ListedName(const Json::Value& names, Json::ArrayIndex i);
std::string FolderOfFirstDone(const Json::Value& answers);
