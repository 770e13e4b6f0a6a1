// The device log search and the parameter backup: entries and the exported
// block are delivered through the request's callback during the call; an
// imported block is kept by the device.
#include <cstring>

#include "kxnet/Handles.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {
constexpr size_t kLogQuerySize = 24;

std::string AsText(const void* data, size_t size) {
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}
}  // namespace

extern "C" int KxNetQueryLog(KxHandle login, const LogQueryParam* param) {
  const char* call = "KxNetQueryLog";
  LogCall(call, login, 0, 0, param ? AsText(param->Query, kLogQuerySize) : std::string());
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) return injection.result;
  if (!link || !param || !param->Query || !param->Callback) return 0;
  const uint8_t* q = static_cast<const uint8_t*>(param->Query);
  uint32_t itemSize = 0;
  std::vector<Bytes> entries;
  if (!link->ReadLog(Bytes(q, q + kLogQuerySize), itemSize, entries)) return 0;
  Bytes data(8 + entries.size() * itemSize, 0);
  le::PutI32(data.data(), data.size(), 0, static_cast<int32_t>(entries.size()));
  le::PutI32(data.data(), data.size(), 4, static_cast<int32_t>(itemSize));
  for (size_t i = 0; i < entries.size(); ++i) std::memcpy(data.data() + 8 + i * itemSize, entries[i].data(), itemSize);
  param->Callback(data.data(), 1, param->User);
  return 1;
}

extern "C" int KxNetExportBackupNew(KxHandle login, const BackupExportParam* param) {
  const char* call = "KxNetExportBackupNew";
  LogCall(call, login);
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) return injection.result;
  Bytes block;
  if (!link || !param || !param->Callback || !link->ExportBackup(block)) return 0;
  param->Callback(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size()), param->User);
  return 1;
}

extern "C" int KxNetRemoteParamImportNew(KxHandle login, const void* block) {
  const char* call = "KxNetRemoteParamImportNew";
  // The call records the block as far as its total size reaches.
  uint32_t total = block ? le::U32(block, KXNET_BACKUP_BLOCK_SIZE, 0) : 0;
  if (total > KXNET_BACKUP_BLOCK_SIZE) total = KXNET_BACKUP_BLOCK_SIZE;
  LogCall(call, login, total, 0, AsText(block, total));
  CallScope scope(login);
  if (!scope) return 0;
  auto link = scope.Link(call);
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) return injection.result;
  if (!link || !block) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(block);
  return link->ImportBackup(Bytes(p, p + KXNET_BACKUP_BLOCK_SIZE)) ? 1 : 0;
}
