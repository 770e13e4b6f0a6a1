// The channel selector word that IP channel records carry at their offset 4:
// one bit for channels 0 to 31, from 32 up the channel in the low 16 bits
// with the high 16 bits all ones. The simulated device stores such a record
// on the channel its selector names.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kxnet {

// False when the word names no single channel.
bool ChannelOfSelector(uint32_t selector, size_t& channel);

}  // namespace kxnet
