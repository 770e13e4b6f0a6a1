// The network library's device log search and parameter backup calls.
#pragma once
#include <cstdint>

#include "sdk/KxNet.h"

extern "C" {

// ---- Device log and parameter backup --------------------------------------

// The entries of a log search: `data` holds {int32 count, int32 entry size,
// then count x size bytes}; `flag` is nonzero for a delivery. Valid only
// during the call.
typedef void (*KxNetLogCallback)(const void* data, int flag, void* user);

// Request of KxNetQueryLog (12 bytes on the 32-bit original). Query is the
// 24-byte search: begin and end times (8 bytes each), the log kind (int32)
// and sub-kind (uint16).
struct LogQueryParam {
  const void* Query;
  void* User;
  KxNetLogCallback Callback;
};
// Nonzero: searched; the entries came through the callback before the return.
int KxNetQueryLog(KxHandle login, const LogQueryParam* param);

// The device's parameter backup block: u32 total size (data length + 40),
// u32 data length, a 32-byte file name, then the data.
enum { KXNET_BACKUP_HEADER_SIZE = 40, KXNET_BACKUP_DATA_MAX = 393216, KXNET_BACKUP_BLOCK_SIZE = 393256 };

// The exported block, `length` bytes, valid only during the call.
typedef void (*KxNetBackupCallback)(const char* data, int length, void* user);

// Request of KxNetExportBackupNew (8 bytes on the 32-bit original).
struct BackupExportParam {
  void* User;
  KxNetBackupCallback Callback;
};
// Nonzero: exported; the block came through the callback before the return.
int KxNetExportBackupNew(KxHandle login, const BackupExportParam* param);
// Sends a backup block (KXNET_BACKUP_BLOCK_SIZE bytes) for the device to
// restore; nonzero: taken.
int KxNetRemoteParamImportNew(KxHandle login, const void* block);
}
