// Local information and the desktop shell: the control's version, the first
// day of the user's week, and showing a picture or a folder.
#include "common/Json.h"
#include "common/TextConv.h"
#include "control/Commands.h"
#include "control/Globals.h"
#include "control/Results.h"
#include "control/VersionResource.h"
#include "platform/Fs.h"
#include "platform/Locale.h"
#include "platform/Resource.h"
#include "platform/Shell.h"

CString OnCmdGetVersion(CommandContext&, const CommandArgs&) {
  HMODULE module = GetModuleHandleW(g_strModuleName.GetString());
  HRSRC resource = module ? FindResourceW(module, 1, RT_VERSION) : nullptr;
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* block = loaded ? LockResource(loaded) : nullptr;
  void* fixed = nullptr;
  UINT length = 0;
  if (!block || !VerQueryValueW(block, u"\\", &fixed, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return ResultCode(3);
  Json::Value answer;
  answer["Code"] = 0;
  answer["version"] = FormatFileVersion(*static_cast<const VS_FIXEDFILEINFO*>(fixed));
  return CString::FromUtf8(JsonWrite(answer));
}

// The locale counts from Monday ("0") to Sunday ("6"); the page counts from
// Sunday (0). A failed query leaves the buffer empty and answers Monday.
CString OnCmdGetFirstDayOfWeek(CommandContext&, const CommandArgs&) {
  char16_t day[100] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, day, 100);
  int answer = (static_cast<int>(day[0]) - 47) % 7;
  if (answer < 0) answer = 1;
  return CString::FromUtf8(std::to_string(answer));
}

// The picture travels as one argument of its own, so a path with spaces or
// quotes stays one path. A picture or folder is shown only from the drives:
// any other path is answered as one that cannot be shown, and nothing opens.
CString OnCmdShowPicture(CommandContext&, const CommandArgs& args) {
  if (!Fs::IsDrivePath(args.Text("PicPath"))) return CString();
  char16_t system[257] = {};
  GetSystemDirectoryW(system, 256);
  std::u16string folder = system;
  ShellExecuteW(nullptr, u"Open", (folder + u"//rundll32.exe").c_str(),
                {folder + u"//shimgvw.dll", u"imageview_fullscreen", Utf8ToWide(args.Text("PicPath"))}, nullptr,
                SW_SHOW);
  return CString();
}

CString OnCmdShowFolder(CommandContext&, const CommandArgs& args) {
  if (!Fs::IsDrivePath(args.Text("DirPath"))) return CString();
  ShellExecuteW(nullptr, u"open", Utf8ToWide(args.Text("DirPath")).c_str(), {}, nullptr, SW_SHOWNORMAL);
  return CString();
}
