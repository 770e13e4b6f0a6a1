/*
 * Turns a page's record type into device bits with two constant tables: one is read at a position,
 * the other is OR-ed together bit by bit. RecordTypeFor picks the table, or neither when the
 * device's info says the index passes as it is.
 */
#include "video/RecordTypes.h"

#include "session/DeviceSession.h"

namespace {
// Device bits by page index.
constexpr int32_t kByIndex[] = {-1,  1,   2,    4,    8,    16,   16,    32,    64,    128,
                                256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 0x7FFFFFFF};
// Device bits by page mask bit (0: adds nothing).
constexpr int32_t kByMaskBit[] = {-1, 1,    2,    2,   4,   16,  8, 16,   32, 128,  256,
                                  64, 1024, 2048, 128, 256, 512, 0, 1024, 0,  4096, 8192};
}  // namespace

int32_t MapRecordType(int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(sizeof kByIndex / sizeof kByIndex[0]) ? kByIndex[index] : 0;
}

int32_t MapRecordTypeMask(uint32_t mask) {
  int32_t bits = 0;
  // Page bits may share a device bit: mask 0x0C sets bits 2 and 3, both 2, so the result is 2.
  for (unsigned b = 0; b < sizeof kByMaskBit / sizeof kByMaskBit[0]; ++b)
    if (mask & (1u << b)) bits |= kByMaskBit[b];
  return bits;
}

int32_t RecordTypeFor(int mode, int64_t value, bool passIndexUnchanged) {
  if (mode == 1) return MapRecordTypeMask(static_cast<uint32_t>(value));
  return passIndexUnchanged ? static_cast<int32_t>(value) : MapRecordType(value);
}

bool PassesIndexUnchanged(CDeviceSession& session) {
  const DeviceInfo info = session.DeviceInfoCopy();
  const uint8_t ui = info[234];
  return ui == '2' || ui == '4';
}
