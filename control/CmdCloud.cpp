// Cloud provisioning ("MainType" 36): reading the cloud access credentials
// from a text file (121) and sending the device its cloud endpoint,
// certificate and private key (122). Keys and secrets are never logged, and
// the copies made here are wiped.
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Field.h"
#include "common/JsonRead.h"
#include "common/LocalFiles.h"
#include "common/TextConv.h"
#include "control/Commands.h"
#include "control/Results.h"
#include "sdk/KxNet.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/DeviceSessionMap.h"
#include "session/SecureWipe.h"

using namespace pf;

namespace {

constexpr int kLineBuffer = 256;  // a line is read 255 characters at a time
constexpr uint32_t kCloudParamType = 824;
constexpr uint32_t kCloudRecordSize = 8304;

// Texts that do not fit are refused: a cut key or certificate is no use to
// the device.
constexpr Field kCloudFields[] = {
    Text("EndPoint", 16, 64).NoCut(),
    Text("CertPem", 80, 4096).NoCut(),
    Text("PrivateKey", 4176, 4096).NoCut(),
    Text("ThingName", 8272, 32).NoCut(),
};

// The value of one "name=value" line: after its first "=", without the line
// end; empty when the line has no "=".
std::string ReadValue(FILE* file) {
  char line[kLineBuffer] = {};
  std::string value;
  if (std::fgets(line, sizeof line, file)) {
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    const char* eq = static_cast<const char*>(std::memchr(line, '=', n));
    if (eq) value.assign(eq + 1, static_cast<std::size_t>(line + n - (eq + 1)));
  }
  WipeBytes(line, sizeof line);
  return value;
}

}  // namespace

CString OnCmdReadCloudCredentials(CommandContext&, const CommandArgs& args) {
  const std::string path = Utf8ToAnsi(args.Text("FilePath"));
  if (path.empty()) return CodeAnswer(0);
  FILE* file = OpenAnsiPathForReading(path);
  if (!file) return CodeAnswer(3);
  std::string key = ReadValue(file);
  std::string secret = ReadValue(file);
  std::fclose(file);
  Json::Value answer(Json::objectValue);
  answer["Code"] = 0;
  answer["Data"]["AWSAccessKeyId"] = key;
  answer["Data"]["AWSSecretKey"] = secret;
  WipeString(key);
  WipeString(secret);
  return AnswerJson(answer);
}

CString OnCmdSendCloudProvision(CommandContext&, const CommandArgs& args) {
  const Json::Value& data = args.Value("Data");
  if (!data.isObject()) return CodeAnswer(3);
  std::vector<uint8_t> record(kCloudRecordSize, 0);
  le::PutU32(record.data(), record.size(), 0, kCloudRecordSize);
  bool built =
      TakeFields(kCloudFields, data, record.data(), record.size(), FieldCtx{nullptr, record.data(), record.size()});
  CDeviceSession* session = GetDeviceSessionMap()->Find(args.Int("ID"));
  int result = 0;
  if (built && session) {
    ParamSetRequest request{};
    request.ParamType = kCloudParamType;
    request.Whole = record.data();
    result = KxNetSetParam(session->Login(), &request);
  }
  WipeBytes(record.data(), record.size());
  // Only a record the device took is done; "no right" is not.
  return CodeAnswer(result == KXNET_PARAM_DONE ? 0 : 3);
}
