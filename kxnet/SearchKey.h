// Whom a simulated device answers a camera search: the caller must hand it
// the device's own "UserKey" word (device information, offset 160) as the
// search's 4-byte input. A device without a key (0) answers every search.
#pragma once
#include "kxnet/DeviceModel.h"

namespace kxnet {

bool SearchKeyAccepted(const Bytes& deviceInfo, const Bytes& input);

}  // namespace kxnet
