// Reads the arguments of the live-view grid's commands, as their rows'
// schemas took them, into the grid's requests (video/PreViewDlgRequests.h).
// Each reader reads what the grid has always read, edge for edge.
#pragma once
#include <optional>
#include <vector>

#include "control/CommandArgs.h"
#include "video/PreViewDlgRequests.h"

OpenLiveRequest ReadOpenLive(const CommandArgs& a);
// "chnArr" of "SubType" 7: no list closes nothing.
std::vector<ListedPane> ReadClosedPanes(const CommandArgs& a);
SwitchStreamRequest ReadSwitchStream(const CommandArgs& a);
CaptureRequest ReadCapture(const CommandArgs& a);
LocalRecordRequest ReadLocalRecord(const CommandArgs& a);
LoadingFlagsRequest ReadLoadingFlags(const CommandArgs& a);
// "arrAutoConn": none when it is no list.
std::optional<std::vector<std::uint32_t>> ReadAutoConnect(const CommandArgs& a);
PreviewRightsRequest ReadPreviewRights(const CommandArgs& a);
// "Flag" of mouse PTZ: none unless "Index" and "Flag" are both sent.
std::optional<bool> ReadMousePtz(const CommandArgs& a);
// "ShowMode": a split mode (kSplitModes for one past the table), none for
// what is no whole number from 0.
std::optional<int> ReadShowMode(const CommandArgs& a);
ContextMenuRequest ReadContextMenu(const CommandArgs& a);
InfoOverlayRequest ReadInfoOverlay(const CommandArgs& a);
DisplayRequest ReadDisplay(const CommandArgs& a);
// "Channel" as a pane index: none when it was not sent or is no index.
std::optional<unsigned> ReadPane(const CommandArgs& a);
