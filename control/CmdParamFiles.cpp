// Parameter files: choosing a folder or a file, writing a set of parameter
// files, reading one back, and writing a text file.
#include "common/Json.h"
#include "common/TextConv.h"
#include "control/KxVideoCtrl.h"
#include "control/LocalFiles.h"
#include "control/ParamFileDialogs.h"
#include "platform/Dialogs.h"

namespace {
constexpr std::size_t kMaxParamFileBytes = 0x60000;
constexpr std::size_t kMaxTextLineBytes = 259;  // each line of a text file is shorter than 260 bytes
constexpr char16_t kDialogTitle[] = u"Please select the param file";
constexpr std::size_t kMaxDialogPath = 259;  // what a 260-character path buffer holds

CString Text(const Json::Value& value) { return CString::FromUtf8(JsonWrite(value)); }

CString CodeOnly(int code) {
  Json::Value answer;
  answer["Code"] = code;
  return Text(answer);
}

int ShowDialog(DialogRequest request, CString* path) {
  auto chosen = Dialogs().Show(request);
  if (!chosen || chosen->empty() || chosen->size() > kMaxDialogPath) {
    *path = CString(u"-1");
    return -1;
  }
  *path = CString(*chosen);
  return 0;
}

// SubType 140: each entry with data becomes a file in the folder; an entry
// counts as written only when its whole file was.
CString WriteParamFiles(const Json::Value& request) {
  Json::Value success(Json::arrayValue), failed(Json::arrayValue);
  std::string folder = JsonString(request, "filePath");
  const Json::Value& entries = JsonField(request, "Param");
  for (Json::ArrayIndex i = 0; entries.isArray() && i < entries.size(); ++i) {
    const Json::Value& entry = entries[i];
    const Json::Value& info = JsonField(entry, "Info");
    std::string name = JsonString(entry, "fileName");
    bool written = false;
    if (info.isArray() && !info.empty() && info.size() <= kMaxParamFileBytes && !folder.empty() &&
        IsPlainFileName(name)) {
      if (auto path = BuildFilePath(folder, name)) {
        std::vector<std::uint8_t> bytes(info.size());
        for (Json::ArrayIndex b = 0; b < info.size(); ++b) bytes[b] = static_cast<std::uint8_t>(JsonToInt(info[b]));
        written = WriteWholeFile(*path, bytes.data(), bytes.size());
      }
    }
    (written ? success : failed).append(JsonField(entry, "Channel"));
  }
  Json::Value answer;
  answer["Success"] = success;
  answer["Failed"] = failed;
  return Text(answer);
}

// SubType 141: the file named by the path, as signed bytes.
CString ReadParamFile(const Json::Value& request) {
  std::string path = Utf8ToAnsi(JsonString(request, "filePath"));
  std::string name = Utf8ToAnsi(JsonString(request, "fileName"));
  if (path.empty() || name.empty()) return Text(Json::Value(Json::arrayValue));
  FILE* file = OpenAnsiPathForReading(path);
  if (!file) return CString(u"err");
  auto size = OpenFileSize(file);
  if (size && *size > kMaxParamFileBytes) {
    std::fclose(file);
    return CString();
  }
  auto bytes = size ? ReadWholeFile(file, *size) : std::nullopt;
  std::fclose(file);
  if (!bytes) return CString(u"err");
  return CString::FromUtf8(JsonWriteSignedBytes(bytes->data(), bytes->size()));
}

// SubType 764: the strings as lines of a text file, separated by CR LF, in
// the ANSI code page. Every line is checked before the file is touched.
CString WriteTextFile(const Json::Value& request) {
  const Json::Value& info = JsonField(request, "info");
  if (!info.isArray() || info.empty()) return CString(u"err");
  std::string content;
  for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
    std::u16string line = JsonAsWString(info[i]);
    if (WideToUtf8(line).size() > kMaxTextLineBytes) return CodeOnly(0);
    if (i > 0) content += "\r\n";
    content += WideToAnsi(line);
  }
  auto path = BuildFilePath(JsonString(request, "filePath"), JsonString(request, "fileName"));
  if (!path) return CodeOnly(0);
  bool written = WriteWholeFile(*path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  return CodeOnly(written ? 1 : 0);
}
}  // namespace

int SelectParamFolder(CString* path) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::BrowseFolder;
  request.title = kDialogTitle;
  return ShowDialog(request, path);
}

int SelectParamFile(CString* path) {
  DialogRequest request;
  request.kind = DialogRequest::Kind::OpenFile;
  request.title = kDialogTitle;
  request.filter = u"Kx Param File (*)||";
  return ShowDialog(request, path);
}

CString CKxVideoCtrl::OnCmdChooseParamFile(int subType, const Json::Value&) {
  Json::Value answer;
  answer["Code"] = 0;
  CString path;
  int result = -1;
  if (subType == 55) result = SelectParamFolder(&path);
  else if (subType == 56) result = SelectParamFile(&path);
  if (result == 0) answer["Data"] = WideToUtf8(path.str());
  return Text(answer);
}

CString CKxVideoCtrl::OnCmdParamFile(int subType, const Json::Value& data) {
  const Json::Value& request = JsonField(data, "data");
  switch (subType) {
    case 140: return WriteParamFiles(request);
    case 141: return ReadParamFile(request);
    case 764: return WriteTextFile(request);
    default: return CString(u"err");
  }
}
