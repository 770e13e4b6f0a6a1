// The PTZ record handed to the network library: 52 bytes, little-endian,
// built from one "MainType" 30 command.
//
//   0  int32   Channel
//   4  40 bytes command values, laid out by the command's SubType
//   44 uint32  PtzType (the library's code for the action)
//   48 uint32  login handle
#pragma once
#include <array>
#include <cstdint>

#include "sdk/KxNet.h"

class CommandArgs;

using PtzInfo = std::array<std::uint8_t, KXNET_PTZ_RECORD_SIZE>;
static_assert(sizeof(PtzInfo) == 52, "the library reads 52 bytes");

// Byte offsets of the record.
enum PtzInfoOffset : std::size_t {
  kPtzChannel = 0,
  kPtzValues = 4,
  kPtzPresetEntries = 12,  // SubType 4: one byte per preset of the cruise
  kPtzType = 44,
  kPtzLogin = 48,
};
// Preset entries of a cruise that fit between offsets 12 and 43.
constexpr int kPtzMaxCruisePresets = 32;

// Builds the record of a command from the arguments its row lists (each
// read leniently: 0 when absent or of another kind). `speedAsSent` keeps the
// direction speed unscaled whatever the PtzType (the "YUX" edition).
PtzInfo BuildPtzInfo(const CommandArgs& args, bool speedAsSent, KxHandle login);

std::int32_t PtzInfoChannel(const PtzInfo& info);
std::uint32_t PtzInfoType(const PtzInfo& info);
KxHandle PtzInfoLogin(const PtzInfo& info);
// The word at offset 4: for PtzType 52, the preset number the call reports.
std::int32_t PtzInfoPresetNum(const PtzInfo& info);
