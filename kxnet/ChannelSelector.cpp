#include "kxnet/ChannelSelector.h"

#include <bit>

namespace kxnet {

bool ChannelOfSelector(uint32_t selector, size_t& channel) {
  if ((selector >> 16) == 0xFFFFu) {
    channel = selector & 0xFFFFu;
    return channel >= 32;  // below 32 a channel is named by its bit
  }
  if (!std::has_single_bit(selector)) return false;
  channel = static_cast<size_t>(std::countr_zero(selector));
  return true;
}

}  // namespace kxnet
