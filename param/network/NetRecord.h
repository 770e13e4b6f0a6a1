// What the network pages with code of their own share: a device record held
// between a read and a write, tied to the device and login it was read on and
// wiped when it goes (records carry passwords), and the one-buffer calls of
// the library that read and write it.
#pragma once
#include <string.h>  // explicit_bzero

#include <array>
#include <cstdint>

#include "param/ParamBase.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

template <size_t N>
struct NetRecord {
  std::array<uint8_t, N> bytes{};
  bool held = false;  // the last read of it succeeded

  NetRecord() = default;
  NetRecord(const NetRecord& other) = default;
  NetRecord& operator=(const NetRecord& other) = default;
  ~NetRecord() { explicit_bzero(bytes.data(), N); }

  uint8_t* Data() { return bytes.data(); }
  // Cleared, with the size in its first word, as a read expects it.
  void ClearSized() {
    bytes.fill(0);
    le::PutU32(bytes.data(), N, 0, static_cast<uint32_t>(N));
  }
};

// One whole buffer read with the fixed-buffer calls; the library's result.
template <size_t N>
int QueryBuffer(KxHandle login, uint32_t paramType, NetRecord<N>& record, bool defaults) {
  record.ClearSized();
  ParamQueryExRequest request{};
  request.ParamType = paramType;
  request.WholeBuffer = record.Data();
  request.WholeSize = static_cast<uint32_t>(N);
  return defaults ? KxNetQueryDefaultParamEx(login, &request, DEFAULT_QUERY_ARG) : KxNetQueryParamEx(login, &request);
}

// One whole block written, no records; the library's result.
inline int SendBlock(KxHandle login, uint32_t paramType, void* block) {
  ParamSetRequest request{};
  request.ParamType = paramType;
  request.Whole = block;
  return KxNetSetParam(login, &request);
}
