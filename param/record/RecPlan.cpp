// The weekly record schedule of five kinds per channel, with the smart
// recording settings: resolutions and hours of smart recording, shown and
// written only on records whose smart schedule is on.
#include "param/PageRegistry.h"
#include "param/record/RecPlanRecord.h"
#include "sdk/LeBytes.h"

using namespace pf;
using namespace recplan;

namespace {
namespace KX_FILE_ID {

constexpr uint32_t kSmartEnable = 136;
constexpr uint32_t kScheduleMode = 137;

bool SmartShown(const FieldCtx& ctx) { return le::U8(ctx.record, ctx.size, kSmartEnable) != 0; }
// The record's own smart switch, as the device holds it, and the schedule
// mode the element has just written (the mode comes first in the table).
bool SmartWritten(const FieldCtx& ctx) { return SmartShown(ctx) && le::U8(ctx.record, ctx.size, kScheduleMode) == 1; }

constexpr Field kByteItem[] = {U8("item", 0)};
constexpr Field kHourItem[] = {I32("item", 0)};

constexpr Field kFields[] = {
    U8("SmartScheduleEnable", kSmartEnable).ReadOnly(),
    U8("ScheduleMode", kScheduleMode),
    U8("onlySDexit", 138).ReadOnly(),
    U8("PageBit", 139).ReadOnly(),
    Items("SmartNormalResolution", 140, kByteItem, 7).ShowIf(SmartShown).TakeIf(SmartWritten),
    Items("SmartAlarmResolution", 148, kByteItem, 7).ShowIf(SmartShown).TakeIf(SmartWritten),
    Items("SmartNormalHour", 156, kHourItem, 7).ShowIf(SmartShown).TakeIf(SmartWritten),
    Items("SmartAlarmHour", 188, kHourItem, 7).ShowIf(SmartShown).TakeIf(SmartWritten),
    Items("SubNormalHour", 220, kHourItem, 7),
    Items("SubMotionHour", 252, kHourItem, 7),
    Week("Normal", kSlotBytesAt, ByteBit(0)),
    Week("Motion", kSlotBytesAt, ByteBit(1)),
    Week("Alarm", kSlotBytesAt, ByteBit(2)),
    Week("Pir", kSlotBytesAt, ByteBit(7)),
    Week("Intelligent", kSlotWordsAt, WordBit(0)),
};

constexpr PageLayout kLayout{.name = "RecPlan",
                             .pageId = 520,
                             .paramType = kParamType,
                             .itemSize = kRecordSize,
                             .itemFields = kFields,
                             .flags = kReadBeforeWrite | kWrittenAnswer};
KX_REGISTER_TABLE(kLayout);

}  // namespace KX_FILE_ID
}  // namespace
