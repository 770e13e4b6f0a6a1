// Loads one certificate file into the device, or sends a certificate action
// without a file. Write only; the record keeps the last write's type, data
// and length. A file is read exactly as long as it was when its length was
// taken, or not sent at all.
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "common/Json.h"
#include "common/LocalFiles.h"
#include "common/TextConv.h"
#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "param/TablePage.h"
#include "sdk/LeBytes.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kParamType = 823;
constexpr uint32_t kSize = 5144;
constexpr size_t kTypeAt = 4, kDataAt = 8, kDataSize = 5120, kLengthAt = 5128;

class SendCertificate : public CParamBase {
 public:
  SendCertificate() : m_Record(kSize, 0) {}
  int Set(const PageCall& call, const Json::Value& param) override;

 private:
  // The file's bytes; nullopt when it cannot be opened, is too large or
  // cannot be read whole.
  static std::optional<std::vector<uint8_t>> ReadFile(const std::string& utf8Path);

  std::vector<uint8_t> m_Record;
};

std::optional<std::vector<uint8_t>> SendCertificate::ReadFile(const std::string& utf8Path) {
  FILE* file = OpenAnsiPathForReading(Utf8ToAnsi(utf8Path));
  if (!file) return std::nullopt;
  std::optional<size_t> size = OpenFileSize(file);
  std::optional<std::vector<uint8_t>> data;
  if (size && *size <= kDataSize) data = ReadWholeFile(file, *size);
  std::fclose(file);
  return data;
}

int SendCertificate::Set(const PageCall& call, const Json::Value& param) {
  int64_t type = 0;
  bool install = false;
  std::string path;
  if (!param.isObject() || !TakeInt(JsonMember(param, "CerType"), type) ||
      !TakeBool(JsonMember(param, "bInstall"), install) || !TakeText(JsonMember(param, "filePath"), path))
    return ParamResultFailed;
  std::optional<std::vector<uint8_t>> data = std::vector<uint8_t>();
  if (install) data = ReadFile(path);
  if (!data) return ParamResultFailed;  // nothing sent, the record as it was
  // No part of an earlier file stays behind the new one.
  std::fill(m_Record.begin() + kDataAt, m_Record.begin() + kDataAt + kDataSize, 0);
  std::copy(data->begin(), data->end(), m_Record.begin() + kDataAt);
  le::PutU32(m_Record.data(), kSize, 0, kSize);
  le::PutI32(m_Record.data(), kSize, kTypeAt, static_cast<int32_t>(type));
  le::PutU32(m_Record.data(), kSize, kLengthAt, static_cast<uint32_t>(data->size()));
  ParamSetRequest request{};
  request.ParamType = kParamType;
  request.Whole = m_Record.data();
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

KX_REGISTER_PAGE(823, SendCertificate);
}  // namespace KX_FILE_ID
}  // namespace
