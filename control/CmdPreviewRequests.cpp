/*
 * Turns the arguments of one page command into the plain request value the grid acts on. Each
 * public reader picks its keys out of a CommandArgs, and the helpers at the top convert list
 * elements, putting a fallback where an element is unusable so that positions in a list survive.
 * Optional results keep "not sent" apart from "sent but empty". Nothing here checks a pane index
 * against the grid, so a result may name a pane that does not exist.
 */
#include "control/CmdPreviewRequests.h"

#include <climits>

#include "common/JsonRead.h"
#include "video/PaneHost.h"

namespace {

// An element of a pane list as a pane index; -1 when it reads as none.
int PaneIndexOf(const Json::Value& v) {
  const std::optional<std::uint32_t> index = JsonAsUInt32(v);
  // The upper limit keeps the cast from wrapping: 2147483648 fits 32 bits but not an int, and
  // gives -1.
  return index && *index <= INT_MAX ? static_cast<int>(*index) : -1;
}

// Each element of `list` as `read` reads it, `fallback` where it reads as
// nothing; no elements when `list` is no array.
template <class T, class Read>
std::vector<T> Elements(const Json::Value& list, Read read, T fallback) {
  std::vector<T> out;
  if (!list.isArray()) return out;
  // The cast may narrow: for ReadSwitchStream a stream type of 4294967295 becomes the int -1.
  for (const Json::Value& v : list) out.push_back(static_cast<T>(read(v).value_or(fallback)));
  return out;
}

// A PaneList argument: none when the page sent no list.
std::optional<std::vector<int>> PaneIndexes(const CommandArgs& a, const char* key) {
  if (!a.Taken(key)) return std::nullopt;
  std::vector<int> out;
  for (const Json::Value& v : a.Value(key)) out.push_back(PaneIndexOf(v));
  return out;
}

std::optional<std::vector<ListedPane>> ListedPanes(const CommandArgs& a, const char* key) {
  if (!a.Taken(key)) return std::nullopt;
  std::vector<ListedPane> out;
  // The element as sent travels with its index, because an unusable one like "x" has lost its
  // value in -1.
  for (const Json::Value& v : a.Value(key)) out.push_back({PaneIndexOf(v), v});
  return out;
}

std::vector<std::string> Names(const CommandArgs& a) {
  return Elements<std::string>(a.Value("chnNameArr"), JsonAsText, "");
}

// A rights list: none when not sent; sent but no list, no bits.
std::optional<std::vector<std::uint32_t>> RightsWords(const CommandArgs& a, const char* key) {
  if (!a.Given(key)) return std::nullopt;
  return Elements<std::uint32_t>(a.Value(key), JsonAsUInt32Floor, 0u);
}

// A stream the menu offers: exactly the whole number 1.
bool Offered(const Json::Value& v) { return v.isInt() && v.asInt() == 1; }

}  // namespace

std::optional<unsigned> ReadPane(const CommandArgs& a) {
  return a.Taken("Channel") ? std::optional<unsigned>(a.UInt("Channel")) : std::nullopt;
}

OpenLiveRequest ReadOpenLive(const CommandArgs& a) {
  return {JsonAsUInt32(a.Value("ID")), ListedPanes(a, "chnArr"), a.UInt("PlayType")};
}

std::vector<ListedPane> ReadClosedPanes(const CommandArgs& a) {
  return ListedPanes(a, "chnArr").value_or(std::vector<ListedPane>{});
}

SwitchStreamRequest ReadSwitchStream(const CommandArgs& a) {
  // Just the presence of "ID" is recorded; its value is not read here.
  return {a.Given("ID"), PaneIndexes(a, "chnArr"), Elements<int>(a.Value("StreamTypeArr"), JsonAsUInt32, 0u)};
}

CaptureRequest ReadCapture(const CommandArgs& a) { return {PaneIndexes(a, "chArr"), Names(a)}; }

LocalRecordRequest ReadLocalRecord(const CommandArgs& a) {
  // Three outcomes: true, false, and none for a missing or non-boolean "Record", so a number 1
  // does not read as a request to start.
  const std::optional<bool> record = a.Taken("Record") ? std::optional<bool>(a.Bool("Record")) : std::nullopt;
  return {record, PaneIndexes(a, "chArr"), Names(a), a.Given("devFlag")};
}

LoadingFlagsRequest ReadLoadingFlags(const CommandArgs& a) {
  return {PaneIndexes(a, "chnArr"), Elements<bool>(a.Value("showArr"), JsonAsBool, false)};
}

std::optional<std::vector<std::uint32_t>> ReadAutoConnect(const CommandArgs& a) {
  if (!a.Taken("arrAutoConn")) return std::nullopt;
  return Elements<std::uint32_t>(a.Value("arrAutoConn"), JsonAsUInt32Floor, 0u);
}

PreviewRightsRequest ReadPreviewRights(const CommandArgs& a) {
  return {RightsWords(a, "curCovert"), RightsWords(a, "curPreRight")};
}

std::optional<bool> ReadMousePtz(const CommandArgs& a) {
  if (!a.Given("Index") || !a.Given("Flag")) return std::nullopt;
  // Any non-zero number switches it on.
  return a.Int("Flag") != 0;
}

std::optional<int> ReadShowMode(const CommandArgs& a) { return SplitModeOf(a.Value("ShowMode")); }

ContextMenuRequest ReadContextMenu(const CommandArgs& a) {
  return {ReadPane(a), Offered(a.Value("Mainstream")), Offered(a.Value("Substream")), Offered(a.Value("Mobilestream"))};
}

InfoOverlayRequest ReadInfoOverlay(const CommandArgs& a) {
  InfoOverlayRequest r;
  // Completeness asks for presence alone: a colour of the wrong kind still counts as sent. The
  // fields below are filled either way.
  r.complete = a.Given("Channel") && a.Given("bshow") && a.Given("r") && a.Given("g") && a.Given("b");
  r.pane = ReadPane(a);
  r.shown = a.Bool("bshow");
  // The cast keeps the low eight bits, so 300 becomes 44.
  r.red = static_cast<std::uint8_t>(a.UInt("r"));
  r.green = static_cast<std::uint8_t>(a.UInt("g"));
  r.blue = static_cast<std::uint8_t>(a.UInt("b"));
  r.logo = a.Bool("blogo");
  return r;
}

DisplayRequest ReadDisplay(const CommandArgs& a) {
  DisplayRequest r;
  r.complete = a.Given("Flag") && a.Given("Interval");
  // A missing list means pane 0, while a "chnArr" that is sent but is no list leaves the panes
  // empty of a value.
  r.panes = a.Given("chnArr") ? PaneIndexes(a, "chnArr") : std::vector<int>{0};
  r.flag = a.Int("Flag");
  r.interval = a.Int("Interval");
  return r;
}
