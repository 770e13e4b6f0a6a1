// What the page asks of the live-view grid, as the grid's commands take it:
// the command table reads each command's "Data" into one of these
// (control/CmdPreviewRequests.cpp). In a pane list, -1 stands for an element
// that reads as no pane index; the grid checks every index against the
// panes it holds.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An element of a list whose answer names each element: the pane index it
// reads as, and the element as the page sent it, which the answer repeats
// when it names no pane.
struct ListedPane {
  int index = -1;
  Json::Value sent;
};

// Live video on panes ("SubType" 6).
struct OpenLiveRequest {
  std::optional<unsigned> deviceId;              // none: "ID" is no index
  std::optional<std::vector<ListedPane>> panes;  // none: "chnArr" is no list
  unsigned playType = 0;
};

// A stream per pane ("SubType" 8).
struct SwitchStreamRequest {
  bool deviceGiven = false;               // "ID" sent
  std::optional<std::vector<int>> panes;  // none: "chnArr" is no list
  std::vector<int> streamTypes;           // by element of "StreamTypeArr"; one that is missing reads 0
};

// Snapshots ("SubType" 9) and local recording (10).
struct CaptureRequest {
  std::optional<std::vector<int>> panes;  // "chArr"; none: no list
  std::vector<std::string> names;         // "chnNameArr"; "" for an element that is no text
};
struct LocalRecordRequest {
  std::optional<bool> record;             // none: "Record" is no boolean
  std::optional<std::vector<int>> panes;  // "chArr"; none: no list
  std::vector<std::string> names;         // "chnNameArr", as for snapshots
  bool privateHeader = false;             // "devFlag" sent
};

// The loading picture per pane ("SubType" 146).
struct LoadingFlagsRequest {
  std::optional<std::vector<int>> panes;  // "chnArr"; none: no list
  std::vector<bool> shown;                // "showArr"; an element that is no boolean is off
};

// Which panes the page may see ("SubType" 762): one bit per pane, 32 to a
// word. A list that is sent but no list has no bits set.
struct PreviewRightsRequest {
  std::optional<std::vector<std::uint32_t>> covert;   // "curCovert"; none: not sent
  std::optional<std::vector<std::uint32_t>> granted;  // "curPreRight"; none: not sent
};

// The fisheye view of a pane ("SubType" 104). The first pane reads the view
// markers ("posArr" with "Channel") from the object the page sent.
struct FishEyeViewRequest {
  std::optional<unsigned> pane;  // "Channel"; none: not sent
  Json::Value markers;
};

// A pane's context menu ("SubType" 50005): the streams the device offers.
struct ContextMenuRequest {
  std::optional<unsigned> pane;
  bool mainstream = false;
  bool substream = false;
  bool mobilestream = false;
};

// One overlay of one pane ("MainType" 610).
struct InfoOverlayRequest {
  bool complete = false;  // "Channel", "bshow", "r", "g" and "b" all sent
  std::optional<unsigned> pane;
  bool shown = false;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool logo = false;
};

// A display refresh ("MainType" 44, 123, 133).
struct DisplayRequest {
  bool complete = false;                  // "Flag" and "Interval" both sent
  std::optional<std::vector<int>> panes;  // "chnArr": pane 0 when not sent; none: no list
  int flag = 0;
  int interval = 0;
};
