#include "param/alarm/EmailPlan.h"

#include "param/DaySlotMask.h"
#include "param/PageRegistry.h"

using namespace pf;

namespace {

constexpr uint32_t kDays = 8;
// Written in this order: "Motion" rebuilds each slot byte from nothing (so
// bit 7 ends clear), the others add their bit. Bit 5 shows under both
// "YUXAlarm2" and "Pir" and is written from "Pir".
constexpr Field kFields[] = {
    Week("Motion", kDays, {.bit = 0, .write = SlotWrite::Reset}),
    Week("Alarm", kDays, {.bit = 1}),
    Week("YUXEvent", kDays, {.bit = 2}, "Event"),
    Week("Intelli", kDays, {.bit = 3}),
    Week("YUXAlarm1", kDays, {.bit = 4}, "Alarm"),
    Week("YUXAlarm2", kDays, {.bit = 5}, "Alarm").ReadOnly(),
    Week("YUXAlarm3", kDays, {.bit = 6}, "Alarm"),
    Week("Pir", kDays, {.bit = 5}),
};
// Every slot byte of the device-wide week is 0 or 1.
constexpr Field kBlockFields[] = {
    Week("Event", 4, {.bit = 0, .write = SlotWrite::Reset}),
};

constexpr PageLayout kLayout{.name = "EmailPlan", .pageId = 578, .paramType = 578, .itemSize = EmailPlan::kRecordSize,
                         .wholeSize = EmailPlan::kBlockSize, .itemFields = kFields, .wholeFields = kBlockFields};

}  // namespace

EmailPlan::EmailPlan() : CTablePage(kLayout) {}

void EmailPlan::RecordJson(int index, const uint8_t* record) {
  CTablePage::RecordJson(index, record);
  if (m_Whole.size() == kBlockSize) BlockJson(m_Whole.data(), m_Json);
}

// The first element's "Event" writes the device-wide week. A write without
// elements changes nothing: it sends the block as read, as it does the
// records.
bool EmailPlan::JsonToWhole(const Json::Value& root, uint8_t* whole) {
  if (root.empty()) return true;
  return JsonToBlock(root[0], whole);
}

KX_REGISTER_PAGE(578, EmailPlan);
