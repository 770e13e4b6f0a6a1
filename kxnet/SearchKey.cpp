/*
 * Reads the key word from the device information and, unless it is 0, demands an input of exactly
 * four equal bytes.
 */
#include "kxnet/SearchKey.h"

#include "sdk/LeBytes.h"

namespace kxnet {

namespace {
constexpr size_t kUserKeyAt = 160;
}

bool SearchKeyAccepted(const Bytes& deviceInfo, const Bytes& input) {
  const uint32_t key = le::U32(deviceInfo.data(), deviceInfo.size(), kUserKeyAt);
  if (key == 0) return true;
  return input.size() == 4 && le::U32(input.data(), input.size(), 0) == key;
}

}  // namespace kxnet
