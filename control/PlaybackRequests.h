// The playback manager's command arguments as typed values: the handlers of
// "MainType" 75 read the pane lists, names, speeds and channels of their row
// here, so the manager takes no JSON of a command.
#pragma once
#include <optional>
#include <vector>

#include "control/CommandArgs.h"
#include "video/PlayBackDlg.h"

// A list of pane indexes: empty when absent; null when it is no array or an
// entry is no number that, cut toward zero, names one of `paneCount` panes.
std::optional<std::vector<int>> ReadPlaybackPanes(const CommandArgs& args, const char* key, int paneCount);

// "chArr" with "chnNameArr" (the names only when it is an array; an entry
// that is no text names nothing); null as for ReadPlaybackPanes.
std::optional<PaneNames> ReadPaneNames(const CommandArgs& args, int paneCount);

// "modeArr": each entry's 32 low bits; empty when absent, null when it is no
// array or an entry is no number.
std::optional<std::vector<int>> ReadPlayModes(const CommandArgs& args);

// "chnArr" of SubType 118: each entry read as unsigned, 0 when it is none;
// empty when the value is no array.
std::vector<int> ReadWindowChannels(const CommandArgs& args);
