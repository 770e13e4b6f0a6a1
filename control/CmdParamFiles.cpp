// Parameter files: choosing a folder or a file, writing a set of parameter
// files, reading one back, and writing a text file.
#include "common/Json.h"
#include "common/TextConv.h"
#include "control/Commands.h"
#include "common/LocalFiles.h"
#include "control/ParamFileDialogs.h"
#include "control/Results.h"
#include "platform/Dialogs.h"

namespace {
constexpr std::size_t kMaxParamFileBytes = 0x60000;
constexpr std::size_t kMaxTextLineBytes = 259;  // each line of a text file is shorter than 260 bytes
constexpr char16_t kDialogTitle[] = u"Please select the param file";
constexpr std::size_t kMaxDialogPath = 259;  // what a 260-character path buffer holds

int ShowDialog(DialogRequest request, CString* path) {
  auto chosen = Dialogs().Show(request);
  if (!chosen || chosen->empty() || chosen->size() > kMaxDialogPath) {
    *path = CString(u"-1");
    return -1;
  }
  *path = CString(*chosen);
  return 0;
}

CString Text(const Json::Value& value) { return CString::FromUtf8(JsonWrite(value)); }

// The answer to "MainType" 54.
CString ChosenPath(int result, const CString& path) {
  Json::Value answer;
  answer["Code"] = 0;
  if (result == 0) answer["Data"] = WideToUtf8(path.str());
  return Text(answer);
}
}  // namespace

// SubType 140: each entry with data becomes a file in the folder; an entry
// counts as written only when its whole file was.
CString OnCmdWriteParamFiles(CommandContext&, const CommandArgs& args) {
  Json::Value success(Json::arrayValue), failed(Json::arrayValue);
  const std::string& folder = args.Text("filePath");
  const Json::Value& entries = args.Value("Param");
  for (Json::ArrayIndex i = 0; entries.isArray() && i < entries.size(); ++i) {
    const Json::Value& entry = entries[i];
    const Json::Value& info = JsonMember(entry, "Info");
    std::string name = JsonString(entry, "fileName");
    bool written = false;
    if (info.isArray() && !info.empty() && info.size() <= kMaxParamFileBytes && !folder.empty() &&
        IsPlainFileName(name)) {
      if (auto path = BuildFilePath(folder, name)) {
        std::vector<std::uint8_t> bytes(info.size());
        for (Json::ArrayIndex b = 0; b < info.size(); ++b)
          bytes[b] = static_cast<std::uint8_t>(JsonAsInt32Bits(info[b]).value_or(0));
        written = WriteWholeFile(*path, bytes.data(), bytes.size());
      }
    }
    (written ? success : failed).append(JsonMember(entry, "Channel"));
  }
  Json::Value answer;
  answer["Success"] = success;
  answer["Failed"] = failed;
  return Text(answer);
}

// SubType 141: the file named by the path, as signed bytes.
CString OnCmdReadParamFile(CommandContext&, const CommandArgs& args) {
  std::string path = Utf8ToAnsi(args.Text("filePath"));
  std::string name = Utf8ToAnsi(args.Text("fileName"));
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
CString OnCmdWriteTextFile(CommandContext&, const CommandArgs& args) {
  const Json::Value& info = args.Value("info");
  if (!info.isArray() || info.empty()) return CString(u"err");
  std::string content;
  for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
    std::u16string line = JsonAsWString(info[i]);
    if (WideToUtf8(line).size() > kMaxTextLineBytes) return CodeAnswer(0);
    if (i > 0) content += "\r\n";
    content += WideToAnsi(line);
  }
  auto path = BuildFilePath(args.Text("filePath"), args.Text("fileName"));
  if (!path) return CodeAnswer(0);
  bool written = WriteWholeFile(*path, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  return CodeAnswer(written ? 1 : 0);
}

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

CString OnCmdChooseParamFolder(CommandContext&, const CommandArgs&) {
  CString path;
  int result = SelectParamFolder(&path);
  return ChosenPath(result, path);
}

CString OnCmdChooseParamFile(CommandContext&, const CommandArgs&) {
  CString path;
  int result = SelectParamFile(&path);
  return ChosenPath(result, path);
}
