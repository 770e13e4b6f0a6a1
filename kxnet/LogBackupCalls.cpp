// The device log search and the parameter backup: entries and the exported
// block are delivered through the request's callback during the call; an
// imported block is kept by the device.
#include <cstring>

#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {
constexpr size_t kLogQuerySize = 24;
}  // namespace

int kxnet::calls::QueryLog(KxHandle login, const LogQueryParam* param) {
  CallScope scope(login);
  auto link = scope.Link();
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

int kxnet::calls::ExportBackupNew(KxHandle login, const BackupExportParam* param) {
  CallScope scope(login);
  auto link = scope.Link();
  Bytes block;
  if (!link || !param || !param->Callback || !link->ExportBackup(block)) return 0;
  param->Callback(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size()), param->User);
  return 1;
}

int kxnet::calls::RemoteParamImportNew(KxHandle login, const void* block) {
  CallScope scope(login);
  auto link = scope.Link();
  if (!link || !block) return 0;
  const uint8_t* p = static_cast<const uint8_t*>(block);
  return link->ImportBackup(Bytes(p, p + KXNET_BACKUP_BLOCK_SIZE)) ? 1 : 0;
}
