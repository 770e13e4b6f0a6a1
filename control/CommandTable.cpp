/*
 * Merges the command rows kept here with those the views keep, and finds the row that serves a
 * given "MainType" and "SubType". The first call of AllCommands joins and sorts the rows through
 * JoinRows; later calls hand out the same rows, and FindCommand walks them for each lookup. A row
 * ties a handler to the arguments it reads and to a fixed answer, which FixedAnswer::Answer turns
 * into text. Where the handler is null, that answer is all the row has to give.
 */
#include "control/CommandTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "control/Commands.h"
#include "control/Results.h"
#include "video/DownloadQueue.h"

namespace {
using K = ArgKind;
using A = FixedAnswer;
// A short name that keeps the rows readable. Its value is INT_MIN, the lowest int, so JoinRows has
// to give it a sort key of its own to bring it behind the other rows.
constexpr int kAny = kAnySubType;

// "ID" as the commands on one device name it (control/SessionLookup.h).
constexpr ArgSpec kDeviceId = Lenient("ID", K::UInt);
// Shared by the login row (3) and the row of 112, which take the elements one by one by index. An
// argument added here reaches neither row until it is listed there too, and removing one leaves
// index 3 past the end.
constexpr ArgSpec kAddress[] = {Required("IP", K::Text), Required("Port", K::Port), Required("UserName", K::Text),
                                Required("Password", K::Text)};

// One row per handled "MainType", ascending; a "SubType" row comes before
// the row for every other "SubType". The views keep their rows beside their
// handlers (CmdPreview.cpp, CmdPlaybackManager.cpp, CmdTimeline.cpp,
// CmdRegionEditor.cpp); AllCommands joins them all.
const CommandEntry kCommands[] = {
    {1,
     kAny,
     OnCmdSetClientInfo,
     {Lenient("ClientIndex", K::Number, -1), Lenient("ClientName", K::Text), Lenient("Path", K::Value)}},
    {3,
     kAny,
     OnCmdLogin,
     {kAddress[0], kAddress[1], kAddress[2], kAddress[3], Required("Lan", K::Int), Optional("bEncryPsw", K::Bool),
      Optional("LoginClientType", K::Int), Optional("nClientIndex", K::Int, -1), Optional("nIdType", K::Int, -1),
      Optional("bAutoReconnect", K::Bool, true), Optional("strIpFolder", K::Text)},
     A::ResultCode(1)},
    {4, kAny, OnCmdTearDown, {Lenient("ID", K::Number)}},
    {18, 19, OnCmdGetUserConfig, {}},
    {18, 20, OnCmdBrowseFolder, {}},
    {18,
     21,
     OnCmdWriteUserConfig,
     {Required("RecPath", K::Text), Required("CapPath", K::Text), Required("PlayBackDownloadPath", K::Text),
      Required("RecFileType", K::Int), Required("SwitchTime", K::Int), Optional("CapFileType", K::Int)},
     A::ResultCode(3)},
    {18, kAny, nullptr, {}, A::ResultCode(3)},
    {25, 26, OnCmdShowPicture, {Present("PicPath", K::TextForm)}, A::ResultCode(1)},
    {25, 27, OnCmdShowFolder, {Present("DirPath", K::TextForm)}, A::ResultCode(1)},
    {25, kAny, nullptr, {}, A::Text(u"")},
    {28, kAny, OnCmdGetVersion, {}},
    // The record's values by layout (control/PtzInfo.h).
    {30,
     kAny,
     OnCmdPtz,
     {kDeviceId, Lenient("PtzType", K::UInt), Lenient("Channel", K::Number), Lenient("Flag", K::UInt),
      Lenient("Speed", K::UInt), Lenient("No", K::UInt), Lenient("Time", K::UInt), Lenient("LineSpeed", K::UInt),
      Lenient("Index", K::UInt), Lenient("PresetNum", K::Number), Lenient("CruiseIndex", K::UInt),
      Lenient("PpCount", K::Number), Lenient("PauseSecs", K::Number), Lenient("Pps", K::Value), Lenient("x", K::UInt),
      Lenient("y", K::UInt), Lenient("w", K::UInt), Lenient("h", K::UInt)}},
    {31, kAny, OnCmdGetFirstDayOfWeek, {}},
    // The view switch: each window's part (CmdViews.cpp): 1 the live-view
    // grid, 2 the playback manager, 7 none, 3 to 20 an editor of its family.
    {32, 1, OnCmdSwitchView, {}},
    {32, 2, OnCmdSwitchView, {}},
    {32, 3, OnCmdSwitchView, {kDeviceId}},
    {32, 4, OnCmdSwitchView, {kDeviceId}},
    {32, 5, OnCmdSwitchView, {kDeviceId}},
    {32, 6, OnCmdSwitchView, {kDeviceId}},
    {32, 7, OnCmdSwitchView, {}},
    {32, 8, OnCmdSwitchView, {kDeviceId}},
    {32, 9, OnCmdSwitchView, {kDeviceId}},
    {32, 10, OnCmdSwitchView, {kDeviceId}},
    {32, 11, OnCmdSwitchView, {kDeviceId}},
    {32, 12, OnCmdSwitchView, {kDeviceId}},
    {32, 13, OnCmdSwitchView, {kDeviceId}},
    {32, 14, OnCmdSwitchView, {kDeviceId}},
    {32, 15, OnCmdSwitchView, {kDeviceId}},
    {32, 16, OnCmdSwitchView, {kDeviceId}},
    {32, 17, OnCmdSwitchView, {kDeviceId}},
    {32, 18, OnCmdSwitchView, {kDeviceId}},
    {32, 19, OnCmdSwitchView, {kDeviceId}},
    {32, 20, OnCmdSwitchView, {kDeviceId}},
    {32, kAny, OnCmdSwitchView, {kDeviceId}},
    {33,
     kAny,
     OnCmdParamRequest,
     {Required("Page", K::LibIndex), Required("Type", K::LibInt), Required("SubType", K::LibInt),
      Lenient("Param", K::Value)},
     A::MinusOne()},
    {36, 37, OnCmdSelectUpgradeFile, {Lenient("FilePath", K::Text)}},
    {36,
     38,
     OnCmdStartUpgrade,
     {Present("ID", K::LibInt), Present("FilePath", K::Text), Lenient("Channelmask", K::LibInt),
      Lenient("Channelmask_EX", K::Value), Lenient("Filetype", K::LibInt), Lenient("time_sleep", K::LibInt)},
     A::CodeObject(3)},
    {36, 39, OnCmdStopUpgrade, {}},
    {36, 120, OnCmdSelectUpgradeFile, {Lenient("Filetype", K::Text)}},
    {36, 121, OnCmdReadCloudCredentials, {Present("FilePath", K::Text), Present("Data", K::Value)}, A::CodeObject(3)},
    {36, 122, OnCmdSendCloudProvision, {Present("ID", K::LibInt), Present("Data", K::Value)}, A::CodeObject(3)},
    {36, kAny, nullptr, {}, A::CodeObject(0)},
    {41, kAny, OnCmdRemoteTest, {Present("ID", K::LibInt), Lenient("RemoteTestData", K::Value)}, A::MinusOne()},
    {46, kAny, OnCmdLogout, {Present("ID", K::Number)}, A::MinusOne()},
    {54, 55, OnCmdChooseParamFolder, {}},
    {54, 56, OnCmdChooseParamFile, {}},
    {54, kAny, nullptr, {}, A::CodeObject(0)},
    // The layout command: each window's part (CmdViews.cpp).
    {62,
     kAny,
     OnCmdInitLayout,
     {Lenient("Preview", K::Value), Lenient("Playback", K::Value), Lenient("Paramvideo", K::Value)},
     A::Text(u"0")},
    // The playback view (CmdPlayback.cpp); the playback commands join these rows.
    {75,
     13,
     OnCmdRecordByDay,
     {kDeviceId, Lenient("RecMode", K::Int), Lenient("RecordType", K::Number), Lenient("pbStreamType", K::Int),
      Lenient("MDAttribute", K::Int), Lenient("RecordTime", K::Value), Lenient("chnArr", K::Value)}},
    {75,
     14,
     OnCmdRecordByMonth,
     {kDeviceId, Lenient("RecordType", K::Number), Lenient("StreamType", K::Int), Lenient("MDAttribute", K::Int),
      Lenient("RecordTime", K::Value)}},
    {75,
     87,
     OnCmdStartDownload,
     {kDeviceId, Lenient("downPsw", K::Text), Lenient("chnName", K::Text), Lenient("devFlag", K::Value),
      // The queue has slots 0 to kMaxIndex: a longer list cannot be queued.
      Lenient("startArr", K::Value).AtMost(CDownloadQueue::kMaxIndex + 1)}},
    {75, 88, OnCmdStopDownload, {}},
    {75,
     153,
     OnCmdSearchByTime,
     {Lenient("bpbSearchByTime", K::Value), Lenient("bpbSearchBeginTime", K::Value),
      Lenient("bpbSearchEndTime", K::Value), Lenient("maxSingleFileSize", K::Int)}},
    // The playback manager's rows: CmdPlaybackManager.cpp.
    {75, kAny, nullptr, {}, A::Text(u"0")},
    // The region editors' rows: CmdRegionEditor.cpp.
    {85, kAny, nullptr, {}, A::Text(u"0")},
    // The time line's rows: CmdTimeline.cpp.
    {90, kAny, nullptr, {}, A::Text(u"0")},
    {91, kAny, nullptr, {}, A::Text(u"0")},
    {101,
     0,
     OnCmdAudio,
     {kDeviceId, Lenient("Switch", K::UInt), Lenient("Channel", K::Number), Lenient("fullTalk", K::Number),
      Lenient("deviceTalk", K::Number)}},
    {101, 98, OnCmdAudio, {kDeviceId, Lenient("Volume", K::UInt)}},
    {101, kAny, OnCmdAudio, {kDeviceId}},
    {105, kAny, OnCmdSimpleCmdPreset, {kDeviceId, Lenient("type", K::UInt)}},
    // Without a parameter manager the command fails whatever its arguments.
    {106,
     kAny,
     OnCmdParamSetSync,
     {Optional("nPage", K::LibIndex), Optional("saveType", K::LibIndex), Optional("pswVal", K::Text)},
     A::ByHandler()},
    {109,
     kAny,
     OnCmdExportExcel,
     {Present("Path", K::Text), Present("FileName", K::Text), Required("FileData", K::Array),
      Lenient("FileRow", K::Number), Lenient("FileCol", K::Number), Lenient("ExcelType", K::Number)},
     A::ResultCode(1)},
    {112, kAny, OnCmdStartSavePassword, {kAddress[0], kAddress[1], kAddress[2], kAddress[3]}, A::ResultCode(1)},
    {125, kAny, OnCmdSimpleCmd, {kDeviceId, Lenient("CmdMainType", K::UInt), Lenient("CmdSubType", K::UInt)}},
    {127, kAny, OnCmdVerifyPassword, {kDeviceId, Lenient("strMsg", K::Value)}},
    {128, 129, OnCmdGetDdnsNames, {Present("index", K::Value)}, A::ResultCode(1)},
    {128, 130, OnCmdGetDdnsDomains, {}},
    {128, kAny, nullptr, {}, A::CodeObject(3)},
    {136,
     kAny,
     OnCmdAlarmParamSub,
     {Lenient("ID", K::UInt), Lenient("KxAlarmParamHandle", K::UInt), Lenient("Data", K::Value)}},
    {138, kAny, OnCmdAsyncQueryParamJson, {kDeviceId, Lenient("param", K::Value)}},
    {139, 140, OnCmdWriteParamFiles, {Lenient("filePath", K::Text).In("data"), Lenient("Param", K::Value).In("data")}},
    {139, 141, OnCmdReadParamFile, {Lenient("filePath", K::Text).In("data"), Lenient("fileName", K::Text).In("data")}},
    {139,
     764,
     OnCmdWriteTextFile,
     {Lenient("info", K::Value).In("data"), Lenient("filePath", K::Text).In("data"),
      Lenient("fileName", K::Text).In("data")}},
    {139, kAny, nullptr, {}, A::Text(u"err")},
    {145,
     kAny,
     OnCmdSaveImage,
     {Lenient("imgData", K::Text), Lenient("imgPath", K::Text), Lenient("imgName", K::Text), Lenient("type", K::Text)}},
    {147, 148, OnCmdReadFile, {Lenient("filePath", K::Text).In("data")}},
    {147, kAny, nullptr, {}, A::Text(u"err")},
    {149, kAny, OnCmdUserStore, {Lenient("type", K::Text), Lenient("field", K::Text), Lenient("arrWrite", K::Value)}},
    {150,
     kAny,
     OnCmdP2pReconnect,
     {Required("ID", K::Int), Required("p2pid", K::Text), Required("p2pidType", K::Int)},
     A::CodeObject(1)},
    {151, kAny, OnCmdSetAlarmReport, {Lenient("ID", K::Number), Lenient("Switch", K::Bool)}},
};
}  // namespace

// Only the field that belongs to the form is read: `code` for the two code forms, `text` for
// kText. The row for the other "SubType"s of 139, Text(u"err"), thus answers err, while
// ResultCode(1) gives {"Code":1,"Data":"null"}.
CString FixedAnswer::Answer() const {
  switch (form) {
    case kResultCode:
      // The leading :: is needed: inside this class the plain name finds the static member
      // ResultCode, which builds another FixedAnswer and not the answer's text.
      return ::ResultCode(code);
    case kCodeObject:
      return CodeAnswer(code);
    case kText:
      return CString(text);
    // Reached for kByHandler, as in the row of 106: the handler answers refused arguments itself,
    // so there is no fixed text to give.
    default:
      return NoAnswer();
  }
}

namespace {
// Every row, by "MainType" and "SubType", each "SubType" row before the row
// for every other one.
std::vector<CommandEntry> JoinRows() {
  // A copy, since the array is const and has a fixed size, while the views' rows still have to be
  // added.
  std::vector<CommandEntry> rows(std::begin(kCommands), std::end(kCommands));
  // A view that keeps its own rows must be named in this list, or FindCommand never sees them. The
  // spans only point at the views' rows; the insert copies the entries themselves.
  for (auto part : {PreviewCommands(), PlaybackManagerCommands(), TimelineCommands(), RegionEditorCommands()})
    rows.insert(rows.end(), part.begin(), part.end());
  auto key = [](const CommandEntry& e) {
    // The row for every other "SubType" must come last in its "MainType", but INT_MIN would sort
    // it first. Its key is therefore INT_MAX + 1, or 2147483648, which no int "SubType" can reach:
    // (75, 13) comes before (75, 2147483648). The cast stands before the addition because the sum
    // would overflow an int.
    return std::pair(e.mainType, e.subType == kAnySubType ? static_cast<long long>(INT_MAX) + 1 : e.subType);
  };
  // Needed because the views' rows were appended at the end: the catch-all row of 75 stands in the
  // table above, and the playback manager's rows for 75 have to move in front of it. Being stable,
  // the sort leaves rows with equal keys in the order they were joined.
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  return rows;
}
}  // namespace

// A row for the exact "SubType" wins; otherwise the catch-all row of the "MainType" serves. So
// (101, 98) finds its own row and (101, 5) the one marked kAny. The result is null when neither
// exists, so callers must check it. The row found may itself have a null handler.
const CommandEntry* FindCommand(int mainType, int subType) {
  const CommandEntry* any = nullptr;
  for (const CommandEntry& e : AllCommands()) {
    if (e.mainType != mainType) continue;
    if (e.subType == subType) return &e;
    // Remembered, not returned: a row for the exact "SubType" may still follow. The lookup
    // therefore gives the same row wherever the catch-all stands.
    if (e.subType == kAnySubType) any = &e;
  }
  return any;
}

std::span<const CommandEntry> AllCommands() {
  // Built on the first call, once even if several threads arrive together, and never changed
  // afterwards, so the spans and the row pointers from FindCommand stay valid while the program
  // runs. JoinRows and the views' row functions must not call AllCommands or FindCommand: entering
  // this initialization again from within itself is undefined.
  static const std::vector<CommandEntry> rows = JoinRows();
  return rows;
}
