// Bytes 0 to 279 of the motion and PIR alarm records, which the two share:
// sensitivity and switch, linkage, the detection region and the light, sound
// and sensor switches.
//
// The detection region (bytes 72 to 271) has two forms over the same bytes.
// The grid form is a bitmap of "MbRow" x "MbCol" blocks; the rectangle form
// (marked by "MbRow" 200, 201 or 202) is four rectangles with their counts
// and sensitivities. A read shows both; a write takes the one the record
// held at its last read, since "MbRow" itself is never written. The
// flood-light page keeps the same two forms at offsets of its own.
#pragma once
#include "common/Field.h"
#include "param/alarm/AlarmLinkage.h"
#include "sdk/LeBytes.h"

namespace motion {

constexpr uint32_t kRowsAt = 52;
constexpr uint32_t kRegionAt = 72;

// The form as the "MbRow" byte at `RowsAt` of the held record says.
template <uint32_t RowsAt>
bool IsRectFormAt(const pf::FieldCtx& ctx) {
  uint8_t rows = le::U8(ctx.record, ctx.size, RowsAt);
  return rows >= 200 && rows <= 202;
}
template <uint32_t RowsAt>
bool IsGridFormAt(const pf::FieldCtx& ctx) {
  return !IsRectFormAt<RowsAt>(ctx);
}

constexpr pf::Field kRect[] = {pf::I16("x", 0), pf::I16("y", 2), pf::I16("w", 4), pf::I16("h", 6)};
// Offsets from the region's start.
constexpr pf::Field kRectRegion[] = {
    pf::U8("MotionNum", 0).Array(4),
    pf::Object("Rect", 4, kRect).Array(4, 8),
    pf::U8("Sensitivities", 36).Array(4),
};

// The region at `at` in both forms; a write takes the one the "MbRow" byte
// at `RowsAt` selects.
template <uint32_t RowsAt>
constexpr pf::Field GridRegion(uint32_t at) {
  return pf::U8("BlockRegion", at).Array(200).Given().TakeIf(&IsGridFormAt<RowsAt>);
}
template <uint32_t RowsAt>
constexpr pf::Field RectRegion(uint32_t at) {
  return pf::Object("RectRegion", at, kRectRegion).TakeIf(&IsRectFormAt<RowsAt>);
}

namespace lk = linkage;
constexpr pf::Field kHead[] = {
    pf::U8("Sensitivity", 8),
    pf::U8("ChnSwitch", 9),
    lk::SendEmail(10),
    lk::BuzzerMooTime(11),
    lk::RecordChannel(12),
    lk::RecordDelayTime(16),
    lk::Record(17),
    lk::ShowMessage(18),
    lk::FullScreen(19),
    pf::U8("RegionSetting", 20).Array(32).Given().AsUInt(),
    pf::U8("MbRow", kRowsAt).ReadOnly(),
    pf::U8("MbCol", 53).ReadOnly(),
    lk::AlarmOut(54),
    lk::AlarmOutTime(55),
    lk::AlarmOutManager(56, 16),
    GridRegion<kRowsAt>(kRegionAt),
    RectRegion<kRowsAt>(kRegionAt),
    lk::FtpLink(272),
    lk::PushSwitch(273),
    pf::U8("WirelessAlarmSensor", 274),
    pf::U8("LlluminationRing", 275),
    pf::U8("AudioAlert", 276),
    pf::U8("AudioSelect", 277),
    pf::U8("AlarmDurationTime", 278),
    lk::CloudNotify(279),
};

}  // namespace motion
