/*
 * Keeps one device block in memory and serves reads and writes from it. Query clears the record,
 * hands `this` to the SDK as the callback's user pointer, and OnWholeData fills the record and
 * raises a flag that Query checks after the call. Set works on a copy of that record, so it needs
 * an earlier successful Query from the same source. When both file paths are given, ReadFiles puts
 * their bytes into the copy before it is sent, and the copy then replaces the kept record without
 * the key.
 */
#include "param/system/SXHTTPS.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "common/Json.h"
#include "common/LocalFiles.h"
#include "common/TextConv.h"
#include "param/PageRegistry.h"
#include "param/ParamBase.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"
#include "session/SecureWipe.h"

namespace {
using namespace pf;

constexpr uint32_t kParamType = 827;
constexpr uint32_t kSize = 10296;
// These 40 bytes are shown as text after a read, but a write puts the two file lengths into their
// first 8 bytes.
constexpr size_t kInfoAt = 16, kInfoEnd = 56;
constexpr size_t kCerLengthAt = 16, kKeyLengthAt = 20;
constexpr size_t kDataAt = 56, kDataSize = 10240;

// Answers of Set beyond the ParamResult values. 10 also covers a file whose size cannot be taken
// or that does not read to its full length.
enum { kFileNotOpened = 10, kFilesTooLarge = 11 };

constexpr Field kFields[] = {
    U8("HttpsEnable", 4),
    U8("FileType", 5),
    U8("FileExist", 6).WhenPresent(),
    Text("FileSize", kInfoAt, kInfoEnd - kInfoAt).ReadOnly(),
    Text("Filebuff", kDataAt, kDataSize).ReadOnly(),
};

// An open file, closed when it goes.
struct OpenFile {
  FILE* file = nullptr;
  explicit OpenFile(const std::string& utf8Path) : file(OpenAnsiPathForReading(Utf8ToAnsi(utf8Path))) {}
  ~OpenFile() {
    if (file) std::fclose(file);
  }
  // A copy would close the same FILE twice.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
};

}  // namespace

SXHTTPS::SXHTTPS() : m_Record(kSize, 0) { le::PutU32(m_Record.data(), kSize, 0, kSize); }
SXHTTPS::~SXHTTPS() { WipeBytes(m_Record.data(), m_Record.size()); }

// Copies kSize bytes without checking a length, so it relies on the WholeSize that Query puts in
// the request.
void SXHTTPS::OnWholeData(const void* data, void* user) {
  auto* page = static_cast<SXHTTPS*>(user);
  std::memcpy(page->m_Record.data(), data, kSize);
  page->m_bDelivered = true;
}

PageAnswer SXHTTPS::Query(const PageCall& call, int) {
  // A defaults request reads the current values too.
  std::fill(m_Record.begin(), m_Record.end(), 0);
  le::PutU32(m_Record.data(), kSize, 0, kSize);
  // Both flags drop before the call, so after a failed read Set refuses until a later read
  // succeeds.
  m_bHeld = m_bDelivered = false;
  ChannelMask mask;
  SelectAllChannels(&mask);
  ParamQueryRequest request{};
  request.ParamType = kParamType;
  request.Channels = &mask;
  request.WholeSize = kSize;
  request.WholeCallback = &SXHTTPS::OnWholeData;
  request.User = this;
  const int result = KxNetQueryParam(call.Login(), &request);
  if (result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  if (result == KXNET_PARAM_FAILED || !m_bDelivered) return PageStatus::Err;
  m_bHeld = true;
  m_from = call.Source();
  Json::Value answer(Json::objectValue);
  ShowFields(kFields, m_Record.data(), m_Record.size(), FieldCtx{this, m_Record.data(), m_Record.size()}, answer);
  return answer;
}

int SXHTTPS::ReadFiles(const std::string& cerPath, const std::string& keyPath, std::vector<uint8_t>& record) const {
  // Both files are opened before either size is looked at, so a missing file answers 10 even
  // beside one that is too large.
  OpenFile cer(cerPath), key(keyPath);
  if (!cer.file || !key.file) return kFileNotOpened;
  std::optional<size_t> cerSize = OpenFileSize(cer.file), keySize = OpenFileSize(key.file);
  if (!cerSize || !keySize) return kFileNotOpened;
  // The first test keeps the subtraction from wrapping below zero. With 9000 and 2000 bytes, 2000
  // exceeds 10240 - 9000 = 1240, so the answer is 11.
  if (*cerSize > kDataSize || *keySize > kDataSize - *cerSize) return kFilesTooLarge;
  // Exactly the lengths taken: a file that changed since is not sent.
  std::optional<std::vector<uint8_t>> cerData = ReadWholeFile(cer.file, *cerSize);
  std::optional<std::vector<uint8_t>> keyData = ReadWholeFile(key.file, *keySize);
  int answer = kFileNotOpened;
  if (cerData && keyData) {
    le::PutU32(record.data(), record.size(), kCerLengthAt, static_cast<uint32_t>(*cerSize));
    le::PutU32(record.data(), record.size(), kKeyLengthAt, static_cast<uint32_t>(*keySize));
    std::copy(cerData->begin(), cerData->end(), record.begin() + kDataAt);
    // The key follows the certificate with no gap: after 3000 certificate bytes it starts at 56 +
    // 3000 = 3056.
    std::copy(keyData->begin(), keyData->end(), record.begin() + kDataAt + *cerSize);
    answer = 0;
  }
  // Runs on the failure path too, when the key was read but the certificate was not.
  if (keyData) WipeBytes(keyData->data(), keyData->size());
  return answer;
}

int SXHTTPS::Set(const PageCall& call, const Json::Value& param) {
  if (!param.isObject() || !m_bHeld || m_from != call.Source()) return ParamResultFailed;
  const Json::Value& cerFile = JsonMember(param, "CerFile");
  const Json::Value& keyFile = JsonMember(param, "KeyFile");
  std::string cerPath, keyPath;
  // One path without the other is ignored, and the write goes out with the switches alone.
  const bool files = !cerFile.isNull() && !keyFile.isNull();
  if (files && (!TakeText(cerFile, cerPath) || !TakeText(keyFile, keyPath))) return ParamResultFailed;
  // The kept record changes only when the write goes out.
  std::vector<uint8_t> record = m_Record;
  if (!TakeFields(kFields, param, record.data(), record.size(), FieldCtx{this, record.data(), record.size()}))
    return ParamResultFailed;
  // Without files this leaves both lengths at 0, instead of sending back the information the
  // device gave on the read.
  std::fill(record.begin() + kInfoAt, record.end(), 0);  // file information and data
  if (files)
    if (int refused = ReadFiles(cerPath, keyPath, record)) {
      WipeBytes(record.data(), record.size());
      return refused;
    }
  le::PutU32(record.data(), record.size(), 0, kSize);
  ParamSetRequest request{};
  request.ParamType = kParamType;
  request.Whole = record.data();
  const int result = KxNetSetParam(call.Login(), &request);
  // Sent: no copy of the key stays behind.
  const size_t cerSize = le::U32(record.data(), record.size(), kCerLengthAt);
  // The certificate stays and everything after it is zeroed. Without files the length is 0, so the
  // whole data area is cleared; the min keeps the start inside the record.
  std::fill(record.begin() + kDataAt + std::min(cerSize, kDataSize), record.end(), 0);
  // The move below gives up the old buffer, so its bytes are wiped first.
  WipeBytes(m_Record.data(), m_Record.size());
  m_Record = std::move(record);
  return ParamSetResult(result);
}

KX_REGISTER_PAGE(827, SXHTTPS);
