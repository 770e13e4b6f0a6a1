/*
 * Turns the two resolution tables of a stream record into the JSON arrays the pages show. The
 * field's argument picks which value of an entry is read, so one function serves five keys.
 */
#include "param/media/StreamEncode.h"

#include "sdk/LeBytes.h"

namespace media {
namespace {

constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kTableB = 112;  // from table A to table B

Json::Value ShowResolutions(const pf::Field& f, const uint8_t* at, const pf::FieldCtx&) {
  Json::Value list(Json::arrayValue);
  for (uint32_t k = 0; k < 16; ++k) {
    // Item 9 is entry 1 of table B: 112 + 12 = 124 bytes from the table start, so its bitrate
    // range is at 132.
    const uint32_t entry = (k < 8 ? 0 : kTableB) + (k % 8) * kEntrySize;
    Json::Value item;
    switch (static_cast<ResolutionValue>(f.arg)) {
      case kFrameRateMin:
        item = static_cast<Json::Int>(le::U8(at, f.width, entry + 0));
        break;
      case kFrameRateMax:
        item = static_cast<Json::Int>(le::U8(at, f.width, entry + 1));
        break;
      case kWidth:
        item = static_cast<Json::Int>(le::U16(at, f.width, entry + 4));
        break;
      case kHeight:
        item = static_cast<Json::Int>(le::U16(at, f.width, entry + 6));
        break;
      case kBitrateRange:
        item = Json::Value(static_cast<Json::UInt>(le::U32(at, f.width, entry + 8)));
        break;
    }
    Json::Value object(Json::objectValue);
    object["item"] = item;
    list.append(object);
  }
  return list;
}

}  // namespace

// There is no take function, as Resolutions() marks its fields read-only.
const pf::FieldCodec kResolutionCodec{&ShowResolutions, nullptr};

}  // namespace media
