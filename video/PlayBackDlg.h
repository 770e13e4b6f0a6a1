// The playback manager: the remote-playback window of one control. It holds
// a fixed set of playback panes, lays them out a page at a time in one of
// the split modes, keeps one selected (sound follows it), goes to full
// screen and back, and plays recordings on its panes, each on its own or
// all locked to one synchronous master player.
//
// The control owns the object from its construction to its teardown; the
// layout command creates the window and the panes, the view switch shows
// it. Everything runs on the user-interface thread; the players report
// through window messages (the master to this window, the panes' players to
// the panes).
#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/GdiClasses.h"
#include "platform/Wnd.h"
#include "sdk/KxNet.h"
#include "sdk/KxPlay.h"
#include "video/PaneHost.h"
#include "video/PlaybackState.h"

class CBasicVideoDlg;

// Posted with a pane index in wParam: select that pane.
constexpr UINT WM_SELECT_WINDOW = 0x401;

// What one start-playback command asks ("MainType" 75, SubType 76).
struct PlaybackStart {
  int deviceId = 0;
  std::vector<int> panes;  // "chnArr": pane indexes
  bool synchronous = false;
  RecordTime begin{};
  int mode = 0;              // "mode": 1 the record type is a mask
  std::int64_t recType = 0;  // "rectype"
  int playType = 0;          // "PlayType": the fisheye flag
  int mdAttribute = 0;       // "MDAttribute"
};

// The panes of a snapshot or local-recording command ("chArr") and the
// names they take ("chnNameArr": names[i] for the i-th listed pane, ""
// past the end).
struct PaneNames {
  std::vector<int> panes;
  std::vector<std::string> names;
};

class CPlayBackDlg : public CWnd {
 public:
  // Whether the running edition is exactly the given name.
  using EditionTest = bool (*)(const char16_t* name);

  // `state` is what the record search and the download queue share with the
  // playback (pane count, search form, stream type); it outlives this.
  CPlayBackDlg(PlaybackState& state, EditionTest isClientName);
  // Stops what still plays and deletes the panes.
  ~CPlayBackDlg() override;

  // "1" when the window exists already (nothing changes), "0" made, "-1"
  // when the window could not be made.
  const char16_t* CreatePlayback(const Json::Value& layout, HWND parent);

  // Split mode by "ShowMode" (0 to 14; any other value: one window).
  void SetSplitMode(int showMode);
  // A present "ShowMode" of 0 to 14 sets the split mode; then page 0.
  void SetShowMode(std::optional<std::int64_t> showMode);
  void LayoutNextPage();
  void LayoutPreviousPage();
  void TurnPage(int page);

  // False for an index at or beyond the pane count.
  bool SelectWindow(int index);
  void SetSound(bool open);
  void SetVolume(int volume);
  void SetFullScreen(bool on);
  bool FullScreen() const { return m_host.FullScreen(); }
  void EnableFullScreenToggle(bool enable) { m_bFullscreenEnable = enable ? 1 : 0; }

  // ---- Playback (PlayBackDlgPlay.cpp) ----
  // The answer text of SubType 76; `paneChannels` gives each pane's device
  // channel from the last day search (-1: none). Null: a bad pane index or
  // channel, refused before anything started.
  std::optional<Json::Value> StartPlayback(const PlaybackStart& start, const std::vector<int>& paneChannels);
  // SubType 77: a synchronous playback stops whole, whatever the list;
  // otherwise the listed panes stop. Null, nothing stopped, when `panes` is
  // null (the page sent no list of indexes) or names a pane that does not
  // exist.
  std::optional<Json::Value> StopPlayback(const std::optional<std::vector<int>>& panes);
  // Stops and destroys the master, then stops every pane.
  void StopAllPlayback();
  // SubType 81: pane panes[i] takes modes[i] (low 8 bits); in a synchronous
  // playback every listed pane and the master take modes[0]. False for a bad
  // pane index or a missing mode.
  bool SetPlayMode(const std::vector<int>& modes, const std::vector<int>& panes);
  // SubType 83: the code and, for 0, the played time's hours, minutes and
  // seconds (UTC); false for a bad pane index.
  bool GetPlayTime(int pane, int& code, int& hours, int& minutes, int& seconds);
  // SubType 84; false for a bad pane index.
  bool SeekPlayback(const RecordTime& time, int pane);
  void SetRatioType(int ratio);
  void ToggleDigitalZoomAll();
  // SubType 111: 0 done, 3 the pane has no player; nullopt for a bad index.
  std::optional<int> SetFishEyeMode(int pane, int mode);
  // SubType 118: panes 0 to 3 take channels[0] to [3] (0 past the end);
  // false when there are fewer than four.
  bool SetWindowChannels(const std::vector<int>& channels);
  // SubType 119: year, month, day, hour, minute, second as the title's
  // time text; false for a bad pane index.
  bool SetTimelineDate(const std::array<int, 6>& date, int pane);

  // SubType 9: each listed pane's snapshot under its name; null for a bad
  // pane index.
  std::optional<Json::Value> CapturePictures(const PaneNames& list);
  // SubType 10: local recording of the listed panes on or off; null for a
  // bad pane index.
  std::optional<Json::Value> SetLocalRecord(bool record, const PaneNames& list, bool devFlag);

  // What tests and the other commands look at.
  int PaneCount() const { return m_host.Count(); }
  CBasicVideoDlg* Pane(int index) const;
  int SelectedIndex() const { return m_host.Selected(); }
  int Page() const { return m_host.Page(); }
  int WindowsPerPage() const { return m_host.WindowsPerPage(); }
  KxPlayer SyncPlayer() const { return m_hSyncPlayer; }
  bool Synchronous() const { return m_bSynchronous != 0; }
  int CurrentDeviceId() const { return m_nCurDeviceId; }
  int ChannelCount() const { return m_nChannelNum; }
  const std::vector<std::uint32_t>& Wireless() const { return m_arrWireless; }
  std::uint32_t VideoColor() const { return m_clrVideo; }
  std::uint32_t SelColor() const { return m_clrSel; }
  COLORREF BackgroundColor() const { return m_clrBg; }
  int Padding() const { return m_host.Padding(); }
  int Margin() const { return m_host.Margin(); }
  int RatioType() const { return m_host.Ratio(); }

 protected:
  const MessageMap& GetMessageMap() const override { return kMessages; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  static const MessageMap kMessages;
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

  void LoadLayoutConfig(const Json::Value& layout);
  void LoadTitleConfig(const Json::Value& title);
  void CreateVideoWindows();
  // Lays out the page shown now (after a resize or full screen).
  void LayoutCurrentPage();
  // Whether every index names a pane.
  bool PanesExist(const std::vector<int>& panes) const;
  void EndOfSyncPlay();

  PlaybackState& m_state;
  EditionTest m_isClientName;
  // The panes: their life, pages, selection, full screen, ratio and zoom.
  CPaneHost m_host{*this};
  HWND m_pParent = nullptr;
  CBrush m_brushBg;
  COLORREF m_clrBg = 0x323232;
  std::uint32_t m_clrVideo = 0xFF000000;
  std::uint32_t m_clrSel = 0xFF000000;
  std::uint8_t m_nSelBorder = 0;
  std::uint8_t m_nVideoNums = 0;
  KxPlayer m_hSyncPlayer = 0;
  int m_bSynchronous = 0;
  int m_nCurDeviceId = 0;
  int m_bFullscreenEnable = 0;
  int m_bTitleVisible = 0;
  std::uint32_t m_clrTitle = 0xFF000000;
  int m_nTitleHeight = 0;
  std::u16string m_strTitleCh;
  std::u16string m_strNoVideo;
  int m_nChannelNum = 0;
  std::vector<std::uint32_t> m_arrWireless;
};
