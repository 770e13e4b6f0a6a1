/*
 * Turns raw JSON command arguments into plain vectors and a list of panes with names. The pane and
 * mode readers refuse the whole list at its first bad entry, while the name and channel readers
 * put a default in its place, so later entries keep their positions.
 */
#include "control/PlaybackRequests.h"

#include <utility>

#include "common/JsonRead.h"

std::optional<std::vector<int>> ReadPlaybackPanes(const CommandArgs& args, const char* key, int paneCount) {
  const Json::Value& list = args.Value(key);
  std::vector<int> panes;
  if (list.isNull()) return panes;
  if (!list.isArray()) return std::nullopt;
  for (const Json::Value& v : list) {
    // With paneCount 0 the range runs from 0 to -1, so every entry is refused, yet an absent or
    // empty list still passes.
    std::optional<std::int64_t> k = JsonAsIntIn(v, 0, paneCount - 1LL);
    if (!k) return std::nullopt;
    panes.push_back(static_cast<int>(*k));
  }
  return panes;
}

std::optional<PaneNames> ReadPaneNames(const CommandArgs& args, int paneCount) {
  std::optional<std::vector<int>> panes = ReadPlaybackPanes(args, "chArr", paneCount);
  if (!panes) return std::nullopt;
  PaneNames list;
  list.panes = std::move(*panes);
  const Json::Value& names = args.Value("chnNameArr");
  // Lengths are not compared: there may be more or fewer names than panes.
  if (names.isArray())
    for (const Json::Value& name : names) list.names.push_back(JsonAsText(name).value_or(""));
  return list;
}

std::optional<std::vector<int>> ReadPlayModes(const CommandArgs& args) {
  const Json::Value& list = args.Value("modeArr");
  std::vector<int> modes;
  if (list.isNull()) return modes;
  if (!list.isArray()) return std::nullopt;
  for (const Json::Value& v : list) {
    std::optional<std::int32_t> m = JsonAsInt32Bits(v);
    if (!m) return std::nullopt;
    // The bits are kept, so 4294967295 is stored as -1.
    modes.push_back(*m);
  }
  return modes;
}

std::vector<int> ReadWindowChannels(const CommandArgs& args) {
  const Json::Value& list = args.Value("chnArr");
  std::vector<int> channels;
  if (!list.isArray()) return channels;
  for (const Json::Value& v : list) channels.push_back(static_cast<int>(JsonAsUInt32Floor(v).value_or(0)));
  return channels;
}
