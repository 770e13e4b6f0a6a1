// The stream encoding record of the main, sub, mobile and alarm streams
// (228 bytes per channel) and its two resolution tables. The mobile area
// record carries the same fields 20 bytes further on, so the common fields
// are built for a shift.
#pragma once
#include <array>

#include "param/PageLayout.h"

namespace media {

constexpr uint32_t kStreamRecordSize = 228;

// The five read-only arrays of 16 {"item"} objects: items 0-7 from table A
// at `offset`, items 8-15 from table B, 112 bytes on. `arg` is the value's
// place in a 12-byte resolution entry.
extern const pf::FieldCodec kResolutionCodec;
constexpr uint32_t kResolutionTablesWidth = 208;  // table A up to the end of table B
enum ResolutionValue : intptr_t { kFrameRateMin, kFrameRateMax, kWidth, kHeight, kBitrateRange };

constexpr pf::Field Resolutions(const char* key, uint32_t offset, ResolutionValue value) {
  return pf::Custom(key, offset, kResolutionTablesWidth, kResolutionCodec).Arg(value).ReadOnly();
}

// The fields every stream page reads and writes, `shift` bytes after their
// place in the stream record.
constexpr std::array<pf::Field, 21> StreamFields(uint32_t shift) {
  using namespace pf;
  return {
      U8("BitRateMode", 8 + shift),
      U8("Bitrate", 9 + shift),
      U16("CustomBitrate", 10 + shift),
      U8("BitrateType", 12 + shift),
      U8("VideoQuality", 13 + shift),
      U8("AudioSwitch", 14 + shift).AsIntOrBool(),  // the page may send the switch as true or false
      U8("Num", 15 + shift).ReadOnly(),
      U8("IFrameInterval", 16 + shift),
      U8("Fps", 17 + shift),
      U8("ResolutionsetIndex", 18 + shift),
      U8("HaveAudio", 19 + shift).ReadOnly(),
      U8("VideoEncType", 118 + shift),
      U8("ProfileLevel", 119 + shift),
      U8("UsedEncType", 120 + shift),
      Bits("UseJPEG", 123 + shift, 0, 1).ReadOnly(),
      Bits("HideEncType", 123 + shift, 1, 1).ReadOnly(),
      Resolutions("BitrateRange", 20 + shift, kBitrateRange),
      Resolutions("FrameRateMin", 20 + shift, kFrameRateMin),
      Resolutions("FrameRateMax", 20 + shift, kFrameRateMax),
      Resolutions("ResolutionWidth", 20 + shift, kWidth),
      Resolutions("ResolutionHight", 20 + shift, kHeight),
  };
}

template <size_t A, size_t B>
constexpr std::array<pf::Field, A + B> Join(const std::array<pf::Field, A>& a, const std::array<pf::Field, B>& b) {
  std::array<pf::Field, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

// The main stream page's fields; the alarm stream uses them for both of its
// kinds. The audio encoder is written, never shown.
inline constexpr auto kMainStreamFields = Join(StreamFields(0), std::array<pf::Field, 3>{
                                                                    pf::U8("AudioEncType", 117).WriteOnly(),
                                                                    pf::U8("AMRSwitch", 121),
                                                                    pf::U8("SoleResolutionMode", 122).ReadOnly(),
                                                                });

inline constexpr pf::PageLayout kMainEncode{.name = "MainEncode",
                                            .pageId = 570,
                                            .paramType = 570,
                                            .itemSize = kStreamRecordSize,
                                            .itemFields = kMainStreamFields,
                                            .flags = pf::kWrittenAnswer};

}  // namespace media
