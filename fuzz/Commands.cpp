#include "fuzz/Commands.h"

#include <cstring>
#include <vector>

#include "common/Base64.h"
#include "common/Json.h"
#include "control/CommandTable.h"
#include "param/PageRegistry.h"

namespace {

// The request kinds of "MainType" 33: "Type" 0 reads with one of the first
// SubTypes, 1 writes with the others.
constexpr int kReadSubTypes[] = {1000, 900, 1200, 1100, 1300, 0, 3, 127, 128, 300, 427};
constexpr int kWriteSubTypes[] = {2000, 800, 0, 1, 127, 128};

// The parameter pages the control builds, from the page registry; now and
// then one it does not.
int PageOf(Picker& p) {
  static const std::vector<CPageRegistry::Entry> pages = CPageRegistry::Global().Entries();
  if (pages.empty() || p.Chance(16)) return p.Of({0, 429, 502, 9001});
  return pages[static_cast<std::size_t>(p.Index(pages.size()))].pageId;
}

Json::Value Colour(Picker& p) {
  Json::Value c(Json::objectValue);
  c["r"] = p.Number({0, 128, 255, 256});
  c["g"] = p.Number({0, 128, 255});
  c["b"] = p.Number({0, 255});
  return c;
}

// Both date forms the commands read: "Year".."Second" and "hours".."seconds".
Json::Value Date(Picker& p) {
  Json::Value d(Json::objectValue);
  d["Year"] = p.Number({2026, 0, 1970});
  d["Month"] = p.Number({12, 1, 13});
  d["Day"] = p.Number({1, 15, 32});
  d["Hour"] = p.Number({10, 0, 25});
  d["Minute"] = p.Number({0, 30, 60});
  d["Second"] = p.Number({0, 59});
  d["hours"] = p.Number({0, 12, 23, 24});
  d["minutes"] = p.Number({0, 30});
  d["seconds"] = p.Number({0, 59});
  return d;
}

// Panes: the layouts below make 4 of them, so these name some and miss some.
Json::Value PaneIndex(Picker& p) { return p.Number({0, 1, 2, 3, 4, 15, -1}); }

// A value of `kind` as a page sends it.
Json::Value ValueOfKind(Picker& p, ArgKind kind) {
  switch (kind) {
    case ArgKind::Text:
      return p.Text({"", "0", "1", "read", "write", "jpg", "KXN16DEMO0001", "admin123"});
    case ArgKind::TextForm:
      return p.Chance(2) ? p.Number({0, 1}) : p.Path();
    case ArgKind::DrivePath:
      return p.Path();
    case ArgKind::Bool:
      return p.Flag();
    case ArgKind::Port:
      return p.Number({6000, 0, 65535, 65536});
    case ArgKind::PaneIndex:
      return PaneIndex(p);
    case ArgKind::PaneList:
      return p.ArrayOf(4, [&p] { return PaneIndex(p); });
    case ArgKind::Rgb:
      return Colour(p);
    case ArgKind::DateParts:
      return Date(p);
    case ArgKind::Array:
      return p.ArrayOf(4, [&p] { return p.Chance(4) ? Colour(p) : p.Number({0, 1, 2, 255}); });
    case ArgKind::Value:
      return p.Chance(2) ? p.Number({0, 1, 2, 4}) : p.Odd();
    default:  // the numbers
      return p.Number({0, 1, 2, 3, 4, 8, 16, 255, -1});
  }
}

// Keys whose values a handler tells apart by more than their kind.
Json::Value ValueOfKey(Picker& p, const ArgSpec& arg) {
  auto is = [&](const char* key) { return std::strcmp(arg.key, key) == 0; };
  if (is("ID") && arg.kind != ArgKind::Value) return p.Id();
  if (is("IP")) return p.Text({"127.0.0.1", "KXN16DEMO0001", "kp123", "KXA77", "10.9.9.9", "::1"});
  if (is("Port")) return p.Number({6000, 6001, 0, 65535, 65536});
  if (is("UserName")) return p.Text({"admin", "guest"});
  if (is("Password") || is("strMsg")) return p.Text({"admin123", "guest123", "admin12", ""});
  if (is("p2pid")) return p.Text({"KXN16DEMO0001", "KXA77", "kp1", "KXC000000000000000000000"});
  if (is("field")) return p.Text({"DemoViews", "Path", "REC_FILETYPE", ""});
  if (is("type") && arg.kind == ArgKind::Text) return p.Text({"read", "write", "jpg", "bmp", ".png"});
  if (is("imgData")) {
    std::string bytes = p.Bytes(64);
    return Base64Encode(bytes.data(), bytes.size());
  }
  if (is("FileData")) return p.ArrayOf(4, [&] { return p.ArrayOf(4, [&] { return p.Text({"=1+1", "a", "1"}); }); });
  if (is("Path") && arg.kind == ArgKind::Value) {  // the edition's folders
    Json::Value d(Json::objectValue);
    d["Floder"] = p.Text({"KxVideo"});
    d["Record"] = p.Text({"Record"});
    d["Capture"] = p.Text({"Capture"});
    d["Download"] = p.Text({"Download"});
    d["RecFileType"] = p.Number({0, 1});
    d["SwitchTime"] = p.Number({0, 10, 60});
    d["CapFileType"] = p.Number({0, 2});
    return d;
  }
  if (is("ClientIndex")) return p.Number({0, 1, 5, 7, 8, 277, 278, -1});
  if (is("ClientName")) return p.Text({"GENERIC", "YUX", "QUILLSTAR", "OEM008"});
  return ValueOfKind(p, arg.kind);
}

// A grid, a playback manager and a time line of a few panes each: fewer
// panes keep the inputs fast, and the pane indexes above name some.
Json::Value Layout(Picker& p) {
  Json::Value d(Json::objectValue);
  // Counts from the list only: any number would make up to 255 panes.
  d["Preview"]["videoNums"] = p.Of({4, 1, 2, 0});
  d["Preview"]["showMode"] = p.Number({1, 0, 4, 15});
  d["Playback"]["videoNums"] = p.Of({4, 1, 2, 0});
  d["Playback"]["showMode"] = p.Number({1, 0, 4, 15, -1});
  d["Paramvideo"]["videoNums"] = p.Of({1, 2});
  return d;
}

// Commands whose values depend on each other: a parameter request names a
// page of the registry and writes what was read of it.
Json::Value ParamRequest(Picker& p, const ParamMemory& memory) {
  Json::Value d(Json::objectValue);
  const int page = PageOf(p);
  const bool write = p.Chance(2);
  d["Page"] = p.Chance(16) ? p.Number({}) : Json::Value(page);
  d["Type"] = p.Number({write ? 1 : 0});
  d["SubType"] = write ? p.Number({kWriteSubTypes[p.Index(std::size(kWriteSubTypes))]})
                       : p.Number({kReadSubTypes[p.Index(std::size(kReadSubTypes))]});
  if (write) d["Param"] = memory.Edited(p, page);
  return d;
}

Json::Value ParamSave(Picker& p, const ParamMemory& memory) {
  Json::Value d(Json::objectValue);
  const int page = PageOf(p);
  d["nPage"] = p.Chance(16) ? p.Number({}) : Json::Value(page);
  d["saveType"] = p.Number({kWriteSubTypes[p.Index(std::size(kWriteSubTypes))]});
  d["pswVal"] = p.Chance(8) ? p.Text({}) : Json::Value(JsonWrite(memory.Edited(p, page)));
  return d;
}

// "Data" from the row's schema: each key mostly there, with a value of its
// kind, and now and then of another (Picker).
Json::Value DataOfRow(Picker& p, const CommandEntry& row, const ParamMemory& memory) {
  if (row.mainType == 33) return ParamRequest(p, memory);
  if (row.mainType == 106) return ParamSave(p, memory);
  if (row.mainType == 62) return Layout(p);
  Json::Value d(Json::objectValue);
  for (const ArgSpec& arg : row.args) {
    if (p.Chance(8)) continue;
    Json::Value& parent = arg.in ? d[arg.in] : d;
    if (parent.isObject() || parent.isNull()) parent[arg.key] = ValueOfKey(p, arg);
  }
  return d;
}

// The rows the inputs choose among: all but the teardown, which costs a new
// control and login and comes on its own, rarely.
const std::vector<const CommandEntry*>& Rows() {
  static const std::vector<const CommandEntry*> rows = [] {
    std::vector<const CommandEntry*> all;
    for (const CommandEntry& row : AllCommands())
      if (row.mainType != 4) all.push_back(&row);
    return all;
  }();
  return rows;
}

// Where each "MainType"'s rows start in Rows() (they lie together), and the
// end: an input chooses a "MainType", then one of its rows, so that the
// families of many rows (the grid, the editors' view switch) do not crowd
// out the others, nor their costly commands slow every input.
const std::vector<std::size_t>& FamilyStarts() {
  static const std::vector<std::size_t> starts = [] {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < Rows().size(); ++i)
      if (i == 0 || Rows()[i]->mainType != Rows()[i - 1]->mainType) out.push_back(i);
    out.push_back(Rows().size());
    return out;
  }();
  return starts;
}

std::size_t ChooseRow(Picker& p) {
  const std::vector<std::size_t>& starts = FamilyStarts();
  const std::size_t family = static_cast<std::size_t>(p.Index(starts.size() - 1));
  return starts[family] + static_cast<std::size_t>(p.Index(starts[family + 1] - starts[family]));
}

}  // namespace

std::size_t CommandRowCount() { return Rows().size(); }
const CommandEntry& CommandRow(std::size_t index) { return *Rows()[index]; }

Json::Value MakeCommand(Picker& p, const ParamMemory& memory, std::size_t* rowIndex) {
  Json::Value command(Json::objectValue);
  if (p.Chance(256)) {
    command["MainType"] = 4;
    command["Data"]["ID"] = p.Id();
    if (rowIndex) *rowIndex = Rows().size();
    return command;
  }
  const std::size_t index = ChooseRow(p);
  if (rowIndex) *rowIndex = index;
  const CommandEntry& row = *Rows()[index];
  command["MainType"] = row.mainType;
  // A row for every other "SubType": one a command of the family uses, or any.
  // The layout is "SubType" 69.
  if (row.subType != kAnySubType) command["SubType"] = row.subType;
  else if (row.mainType == 62 && !p.Chance(8)) command["SubType"] = 69;
  else command["SubType"] = p.Of({0, 1, 3, 69, 98, 142, 2000});
  command["Data"] = DataOfRow(p, row, memory);
  return command;
}
