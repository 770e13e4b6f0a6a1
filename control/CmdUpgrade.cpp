// Firmware upgrade and remote tests: choosing the update or activation file
// ("MainType" 36, "SubType" 37 and 120), starting and stopping a remote
// upgrade (38, 39) and running a remote test ("MainType" 41). Progress and
// results reach the page later as events of "MainType" 6 and 7.
#include "common/Json.h"
#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "control/ClientNames.h"
#include "control/CommandContext.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "control/UpgradeFileDialog.h"
#include "param/system/ParamRemoteTest.h"
#include "param/system/ParamRemoteUpgrade.h"
#include "platform/Dialogs.h"
#include "session/DeviceSessionMap.h"

namespace {
constexpr char16_t kDialogTitle[] = u"Please select the file";
constexpr std::size_t kMaxDialogPath = 259;  // what a 260-character path buffer holds

CDeviceSession* FindDevice(const CommandArgs& args) { return GetDeviceSessionMap()->Find(args.Int("ID")); }
}  // namespace

std::u16string UpgradeFileFilter(const std::u16string& type) {
  if (type == u"csv") return u"Activate File (*.csv)|*.csv|";
  if (!type.empty()) return type;
  if (IsClientName(u"PELAR")) return u"Kx Update File (*.sw;*.bin)|*.sw; *.bin|";
  return u"Kx Update File (*.sw)|*.sw|";
}

int SelectUpgradeFile(const CString& type, CString* path) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::OpenFile;
  request.title = kDialogTitle;
  request.filter = UpgradeFileFilter(type.str());
  auto chosen = Dialogs().Show(request);
  if (!chosen || chosen->empty() || chosen->size() > kMaxDialogPath) {
    *path = CString(u"-1");
    return -1;
  }
  *path = CString(*chosen);
  return 0;
}

// 37 names the dialog type "FilePath", 120 "Filetype".
CString OnCmdSelectUpgradeFile(CommandContext&, const CommandArgs& args) {
  const char* key = args.SubType() == 120 ? "Filetype" : "FilePath";
  CString path;
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  if (SelectUpgradeFile(CString(Utf8ToWide(args.Text(key))), &path) == 0) answer["Data"] = WideToUtf8(path.str());
  return AnswerJson(answer);
}

CString OnCmdStartUpgrade(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.remoteUpgrade) return CodeAnswer(3);
  const std::string path = WideToUtf8(Utf8ToWide(args.Text("FilePath")));
  int32_t words[8] = {};
  const Json::Value& ex = args.Value("Channelmask_EX");
  // Only eight words exist: elements past them are not read.
  if (ex.isArray())
    for (Json::ArrayIndex i = 0; i < ex.size() && i < 8; ++i) words[i] = JsonAsInt32(ex[i]).value_or(0);
  CParamRemoteUpgrade& upgrade = *ctx.remoteUpgrade;
  int started = upgrade.StartUpgrade(FindDevice(args), args.Int("Filetype"), path, args.Int("Channelmask"),
                                     args.Int("time_sleep"), words);
  // A refused start gets no progress events: the page learns it here.
  return CodeAnswer(started == 0 ? 0 : 3);
}

CString OnCmdStopUpgrade(CommandContext& ctx, const CommandArgs&) {
  if (!ctx.remoteUpgrade) return CodeAnswer(3);
  ctx.remoteUpgrade->StopUpgrade();
  return CodeAnswer(0);
}

CString OnCmdRemoteTest(CommandContext& ctx, const CommandArgs& args) {
  if (!ctx.remoteTest) return NoAnswer();
  CParamRemoteTest& test = *ctx.remoteTest;
  const int result = test.RunTest(FindDevice(args), args.SubType(), args.Value("RemoteTestData"));
  return CString(Utf8ToWide(std::to_string(result)));
}
