// A RecordTime handled as two 32-bit words, as the playback keeps it: the
// date word (year in bytes 0-1, month byte 2, day byte 3) and the time word
// (hour byte 0, minute byte 1, second byte 2, byte 3 reserved).
#pragma once
#include <cstdint>

#include "sdk/KxNet.h"

inline std::uint32_t DateWord(const RecordTime& t) {
  return static_cast<std::uint32_t>(t.Year) | static_cast<std::uint32_t>(t.Month) << 16 |
         static_cast<std::uint32_t>(t.Day) << 24;
}
inline std::uint32_t TimeWord(const RecordTime& t) {
  return static_cast<std::uint32_t>(t.Hour) | static_cast<std::uint32_t>(t.Minute) << 8 |
         static_cast<std::uint32_t>(t.Second) << 16 | static_cast<std::uint32_t>(t.Reserved) << 24;
}
inline RecordTime RecordTimeOf(std::uint32_t date, std::uint32_t time) {
  return RecordTime{static_cast<std::uint16_t>(date & 0xFFFF), static_cast<std::uint8_t>(date >> 16),
                    static_cast<std::uint8_t>(date >> 24),     static_cast<std::uint8_t>(time),
                    static_cast<std::uint8_t>(time >> 8),      static_cast<std::uint8_t>(time >> 16),
                    static_cast<std::uint8_t>(time >> 24)};
}
// The end of the day the time word lies in: 23:59:59, the reserved byte kept.
inline std::uint32_t DayEndWord(std::uint32_t time) { return (time & 0xFF000000u) | 23u | 59u << 8 | 59u << 16; }
// The time word with its hour, minute and second replaced.
inline std::uint32_t WithClock(std::uint32_t time, int hour, int minute, int second) {
  return (time & 0xFF000000u) | static_cast<std::uint32_t>(hour & 0xFF) |
         static_cast<std::uint32_t>(minute & 0xFF) << 8 | static_cast<std::uint32_t>(second & 0xFF) << 16;
}
