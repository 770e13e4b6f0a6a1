// The edition and the user's settings: "MainType" 1 and 18.
#include <optional>
#include <string>

#include "common/Json.h"
#include "common/TextConv.h"
#include "control/ClientNames.h"
#include "control/Globals.h"
#include "control/KxVideoCtrl.h"
#include "control/Results.h"
#include "control/UserConfig.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

namespace {

constexpr int kCodeDone = 0;
constexpr int kCodeNoEdition = 1;
constexpr int kCodeRejected = 3;
constexpr int kCodeNotStored = 4;

constexpr int kSubTypeGet = 19;
constexpr int kSubTypeBrowse = 20;
constexpr int kSubTypeWrite = 21;

// The edition the command names: by index into the table, else by name.
// Nullopt when it names none (absent, a value of the wrong kind, an index
// outside the table).
std::optional<CString> ChosenEdition(const Json::Value& data) {
  if (JsonHas(data, "ClientIndex")) {
    const Json::Value& index = data["ClientIndex"];
    int i = JsonIsIntLike(index) ? JsonToInt(index, -1) : -1;
    if (i < 0 || i >= kClientNameCount) return std::nullopt;
    return CString(Utf8ToWide(g_ClientNameTable[i]));
  }
  if (JsonHas(data, "ClientName")) {
    const Json::Value& name = data["ClientName"];
    if (!name.isString()) return std::nullopt;
    return CString(Utf8ToWide(name.asString()));
  }
  return std::nullopt;
}

CString GetUserConfig() {
  Json::Value out(Json::objectValue);
  out["CapFileType"] = Settings().nCapFileType;
  out["CapPath"] = WideToUtf8(Settings().strCapPath.str());
  out["PlayBackDownloadPath"] = WideToUtf8(Settings().strDownPath.str());
  out["RecFileType"] = Settings().nRecFileType;
  out["RecPath"] = WideToUtf8(Settings().strRecPath.str());
  out["SwitchTime"] = Settings().nSwitchTime;
  return ResultJson(kCodeDone, out);
}

CString BrowseFolder() {
  DialogRequest request;
  request.kind = DialogRequest::Kind::BrowseFolder;
  std::optional<std::u16string> chosen = Dialogs().Show(request);
  if (!chosen || chosen->empty()) return ResultCode(kCodeRejected);
  Json::Value out(Json::objectValue);
  out["Path"] = WideToUtf8(*chosen);
  return ResultJson(kCodeDone, out);
}

bool IsText(const Json::Value& data, const char* key) { return JsonHas(data, key) && data[key].isString(); }
bool IsNumber(const Json::Value& data, const char* key) { return JsonHas(data, key) && JsonIsIntLike(data[key]); }

// The settings take effect for the process at once. They are stored only
// when the settings file already exists and may be written (the file itself
// is made by "MainType" 1), which the page is told with code 0 as before; a
// write that the file then refuses is reported with code 4.
CString WriteUserConfig(const Json::Value& data) {
  bool complete = IsText(data, "RecPath") && IsText(data, "CapPath") && IsText(data, "PlayBackDownloadPath") &&
                  IsNumber(data, "RecFileType") && IsNumber(data, "SwitchTime");
  if (!complete || (JsonHas(data, "CapFileType") && !IsNumber(data, "CapFileType")))
    return ResultCode(kCodeRejected);

  Settings().strRecPath = Utf8ToWide(data["RecPath"].asString());
  Settings().strCapPath = Utf8ToWide(data["CapPath"].asString());
  Settings().strDownPath = Utf8ToWide(data["PlayBackDownloadPath"].asString());
  Settings().nRecFileType = JsonInt(data, "RecFileType");
  Settings().nSwitchTime = JsonInt(data, "SwitchTime");
  if (JsonHas(data, "CapFileType")) Settings().nCapFileType = JsonInt(data, "CapFileType");
  if (!UserConfigUsable()) return ResultCode(kCodeDone);

  const CString file = UserConfigFile();
  auto number = [](int v) { return Utf16FromUtf8(std::to_string(v)); };
  const struct {
    const char16_t* section;
    const char16_t* key;
    std::u16string value;
  } writes[] = {
      {kRecFileTypeSection, kRecFileTypeKey, number(Settings().nRecFileType)},
      {kSwitchTimeSection, kSwitchTimeKey, number(Settings().nSwitchTime)},
      {kPathSection, u"RecPath", Settings().strRecPath.str()},
      {kPathSection, u"CapPath", Settings().strCapPath.str()},
      {kPathSection, u"DownPath", Settings().strDownPath.str()},
      {kCapFileTypeSection, kCapFileTypeKey, number(Settings().nCapFileType)},
  };
  bool stored = true;
  for (const auto& w : writes)
    stored = WritePrivateProfileStringW(w.section, w.key, w.value.c_str(), file) && stored;
  return ResultCode(stored ? kCodeDone : kCodeNotStored);
}

}  // namespace

CString CKxVideoCtrl::OnCmdSetClientInfo(int, const Json::Value& data) {
  std::optional<CString> edition = ChosenEdition(data);
  if (!edition) return ResultCode(kCodeNoEdition);
  g_strClientName = *edition;
  Json::Value path = data.isMember("Path") ? data["Path"] : Json::Value();
  return ResultCode(LoadUserConfig(path) ? kCodeDone : kCodeNotStored);
}

CString CKxVideoCtrl::OnCmdUserConfig(int subType, const Json::Value& data) {
  switch (subType) {
    case kSubTypeGet:
      return GetUserConfig();
    case kSubTypeBrowse:
      return BrowseFolder();
    case kSubTypeWrite:
      return WriteUserConfig(data);
    default:
      return ResultCode(kCodeRejected);
  }
}
