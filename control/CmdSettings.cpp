// The edition and the user's settings: "MainType" 1 and 18.
#include <optional>
#include <string>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/ClientNames.h"
#include "control/Commands.h"
#include "control/Globals.h"
#include "control/RecoverParts.h"
#include "control/Results.h"
#include "control/UserConfig.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

namespace {

constexpr int kCodeDone = 0;
constexpr int kCodeNoEdition = 1;
constexpr int kCodeRejected = 3;
constexpr int kCodeNotStored = 4;

// The edition the command names: by index into the table, else by name.
// Nullopt when it names none (absent, a value of the wrong kind, an index
// outside the table).
std::optional<CString> ChosenEdition(const CommandArgs& args) {
  if (args.Given("ClientIndex")) {
    int i = args.Int("ClientIndex");
    if (i < 0 || i >= kClientNameCount) return std::nullopt;
    return CString(Utf8ToWide(g_ClientNameTable[i]));
  }
  if (args.Given("ClientName")) {
    if (!args.Taken("ClientName")) return std::nullopt;
    return CString(Utf8ToWide(args.Text("ClientName")));
  }
  return std::nullopt;
}

}  // namespace

CString OnCmdGetUserConfig(CommandContext&, const CommandArgs&) {
  Json::Value out(Json::objectValue);
  out["CapFileType"] = Settings().nCapFileType;
  out["CapPath"] = WideToUtf8(Settings().strCapPath.str());
  out["PlayBackDownloadPath"] = WideToUtf8(Settings().strDownPath.str());
  out["RecFileType"] = Settings().nRecFileType;
  out["RecPath"] = WideToUtf8(Settings().strRecPath.str());
  out["SwitchTime"] = Settings().nSwitchTime;
  return ResultJson(kCodeDone, out);
}

CString OnCmdBrowseFolder(CommandContext&, const CommandArgs&) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::BrowseFolder;
  std::optional<std::u16string> chosen = Dialogs().Show(request);
  if (!chosen || chosen->empty()) return ResultCode(kCodeRejected);
  Json::Value out(Json::objectValue);
  out["Path"] = WideToUtf8(*chosen);
  return ResultJson(kCodeDone, out);
}

// The settings take effect for the process at once. They are stored only
// when the settings file already exists and may be written (the file itself
// is made by "MainType" 1), which the page is told with code 0 as before; a
// write that the file then refuses is reported with code 4. A folder that is
// not a drive path (a host path, a relative one, control characters) or
// leaves no room for the files' names is refused with code 3 before
// anything changes. The keys are stored with one write of the file.
CString OnCmdWriteUserConfig(CommandContext&, const CommandArgs& args) {
  for (const char* key : {"RecPath", "CapPath", "PlayBackDownloadPath"})
    if (!IsSettingsFolder(Utf16FromUtf8(args.Text(key)))) return ResultCode(kCodeRejected);
  Settings().strRecPath = Utf8ToWide(args.Text("RecPath"));
  Settings().strCapPath = Utf8ToWide(args.Text("CapPath"));
  Settings().strDownPath = Utf8ToWide(args.Text("PlayBackDownloadPath"));
  Settings().nRecFileType = args.Int("RecFileType");
  Settings().nSwitchTime = args.Int("SwitchTime");
  if (args.Given("CapFileType")) Settings().nCapFileType = args.Int("CapFileType");
  if (!UserConfigUsable()) return ResultCode(kCodeDone);

  auto number = [](int v) { return Utf16FromUtf8(std::to_string(v)); };
  const ProfileWrite writes[] = {
      {kRecFileTypeSection, kRecFileTypeKey, number(Settings().nRecFileType)},
      {kSwitchTimeSection, kSwitchTimeKey, number(Settings().nSwitchTime)},
      {kPathSection, u"RecPath", Settings().strRecPath.str()},
      {kPathSection, u"CapPath", Settings().strCapPath.str()},
      {kPathSection, u"DownPath", Settings().strDownPath.str()},
      {kCapFileTypeSection, kCapFileTypeKey, number(Settings().nCapFileType)},
  };
  return ResultCode(WritePrivateProfileKeys(writes, UserConfigFile()) ? kCodeDone : kCodeNotStored);
}

// A "Path" with a value of the wrong kind gets the answer of a command that
// names no edition, before anything changes.
CString OnCmdSetClientInfo(CommandContext&, const CommandArgs& args) {
  std::optional<CString> edition = ChosenEdition(args);
  if (!edition || !UserConfigPathIsValid(args.Value("Path"))) return ResultCode(kCodeNoEdition);
  g_strClientName = *edition;
  const bool loaded = LoadUserConfig(args.Value("Path"));
  RecoverUnfinishedRecordings();
  return ResultCode(loaded ? kCodeDone : kCodeNotStored);
}
