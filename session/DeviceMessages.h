// Messages a device pushes over a running connection, translated into the
// "Data" of the page's event {"MainType":3,"SubType":code,"Data":...}.
//
// The payload comes from the device with a length of the device's choosing:
// each code's record is copied into a zeroed buffer of the record's own size,
// so a short payload leaves the missing fields zero and a long one is cut to
// the record. Nothing is ever read beyond `length` bytes of the payload.
//
// Independent of the session: the few facts of the session a translation
// depends on come in as DeviceMessageFacts. Safe on any thread.
#pragma once
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the translation needs to know about the session.
struct DeviceMessageFacts {
  int deviceKind = 0;         // the session's device kind
  int channelNum = 0;         // "ChannelNum" of the device information
  bool getAlarmChns = false;  // "GetAlarmChns" of the device information
};

// The facts of a session with this device kind and device information record
// (1232 bytes; bytes beyond `size` read as zero).
DeviceMessageFacts DeviceMessageFactsOf(int deviceKind, const std::uint8_t* info, std::size_t size);

struct DecodedDeviceMessage {
  bool post = true;              // false: the message is dropped, no event
  bool askDeviceStatus = false;  // send the device-status command (890/610) before the event
  Json::Value data;              // the event's "Data"; null where nothing is built
};

// Translates one message. A null payload reads as an empty one.
DecodedDeviceMessage DecodeDeviceMessage(std::uint16_t code, const void* payload, std::uint32_t length,
                                         const DeviceMessageFacts& facts);

// Device status record of message 610.
constexpr std::size_t kDeviceStatusSize = 2220;
// Fills `out` (reset first) from the record; bytes beyond `size` read as zero.
void DeviceStatusToJson(Json::Value& out, const std::uint8_t* record, std::size_t size);

// Channel status records of message 611: each record sits in a slot of this
// size, and the part from kChannelStatusSkip on is what the page receives.
constexpr std::size_t kChannelStatusSlot = 312;
constexpr std::size_t kChannelStatusSkip = 8;
constexpr std::size_t kChannelStatusPart = kChannelStatusSlot - kChannelStatusSkip;  // 304
// One channel's object from the 304-byte part; bytes beyond `size` read as zero.
Json::Value ChannelStatusToJson(const std::uint8_t* part, std::size_t size);

// Empty when every field table of the translations fits its record; else
// the first fault (a test keeps them empty).
std::string CheckDeviceMessageTables();
std::string CheckDeviceStatusTables();
