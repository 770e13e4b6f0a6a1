// Files the page hands over or asks for: saving a picture it holds as base64
// text, and reading a file back in pieces.
#include "common/Base64.h"
#include "common/Json.h"
#include "common/TextConv.h"
#include "control/Commands.h"
#include "common/LocalFiles.h"
#include "control/Results.h"

namespace {
constexpr std::size_t kMinReadFileBytes = 5120;
constexpr std::size_t kMaxReadFileBytes = 10485760;
constexpr std::size_t kReadPieceBytes = 0x18000;

// The pieces as an array of arrays, each written as the writer writes a
// byte array.
std::string PiecesText(const std::vector<std::uint8_t>& bytes) {
  std::string text = "[";
  std::size_t pieces = bytes.size() / kReadPieceBytes + 1;
  for (std::size_t i = 0; i < pieces; ++i) {
    std::size_t at = i * kReadPieceBytes;
    std::size_t size = std::min(kReadPieceBytes, bytes.size() - at);
    std::string piece = JsonWriteSignedBytes(bytes.data() + at, size);
    if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    if (i > 0) text += ',';
    text += piece;
  }
  return text + "]\n";
}
}  // namespace

CString OnCmdSaveImage(CommandContext&, const CommandArgs& args) {
  std::vector<std::uint8_t> bytes = Base64Decode(args.Text("imgData"));
  const std::string& folder = args.Text("imgPath");
  const std::string& name = args.Text("imgName");
  std::string extension = args.Text("type");
  if (folder.empty() || name.empty()) return NoAnswer();
  if (auto path = BuildFilePath(folder, name, &extension)) WriteWholeFile(*path, bytes.data(), bytes.size());
  return NoAnswer();
}

CString OnCmdReadFile(CommandContext&, const CommandArgs& args) {
  std::string path = Utf8ToAnsi(args.Text("filePath"));
  if (path.empty()) return CString::FromUtf8(JsonWrite(Json::Value(Json::arrayValue)));
  FILE* file = OpenAnsiPathForReading(path);
  if (!file) return CString(u"err");
  auto size = OpenFileSize(file);
  if (!size) {
    std::fclose(file);
    return CString(u"err");
  }
  if (*size < kMinReadFileBytes || *size > kMaxReadFileBytes) {
    std::fclose(file);
    return CString(u"size err");
  }
  auto bytes = ReadWholeFile(file, *size);
  std::fclose(file);
  if (!bytes) return CString(u"err");
  return CString::FromUtf8(PiecesText(*bytes));
}
