#include "param/alarm/AlarmAbnormity.h"

#include "param/PageRegistry.h"
#include "param/WriteText.h"
#include "sdk/LeBytes.h"

using namespace pf;
namespace lk = linkage;

namespace {

constexpr Field kItem[] = {U8("item", 0).AsUInt()};
constexpr Field kFields[] = {
    U32("StructSize", 0).ReadOnly(),
    U8("Enable", 8),
    lk::BuzzerMooTime(9),
    lk::ShowMessage(10),
    lk::SendEmail(11),
    lk::AlarmOut(12),
    lk::AlarmOutTime(13),
    // Shown and written only for devices with more than one output.
    Items("AlarmOutManager", 16, kItem, 16).CountFrom(&lk::AlarmOutputsAboveOne).OmitEmpty(),
    lk::AlarmOutManagerEx(32),
};

constexpr PageLayout kLayout{.name = "AlarmAbnormity", .pageId = 517, .paramType = 517, .form = Form::Buffers,
                         .itemSize = AlarmAbnormity::kRecordSize, .itemCount = AlarmAbnormity::kRecords,
                         .itemFields = kFields, .itemsKey = "items"};

}  // namespace

AlarmAbnormity::AlarmAbnormity() : CAlarmOutputPage(kLayout, Count::Live) {}

uint32_t AlarmAbnormity::RecordAt(uint32_t position) {
  if (position == 0) return 2;
  if (position == 2) return 0;
  return position;
}

std::string AlarmAbnormity::Query(int bDefault) {
  std::string answer = CTablePage::Query(bDefault);
  if (!m_bHeld) return answer;
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < kRecords; ++i) {
    RecordJson(static_cast<int>(i), m_ItemBuffer.data() + size_t{RecordAt(i)} * kRecordSize);
    list.append(m_Json);
  }
  return Answer(std::move(list));
}

int AlarmAbnormity::Set(std::string json) {
  Json::Value root;
  // Only the six records read from the device are written back.
  if (!ParseWriteText(json, root) || !root.isArray() || root.size() > kRecords || !m_bHeld)
    return ParamResultFailed;
  std::vector<uint8_t> work = m_ItemBuffer;
  for (Json::ArrayIndex i = 0; i < root.size(); ++i)
    if (!JsonToRecord(root[i], work.data() + size_t{RecordAt(i)} * kRecordSize)) return ParamResultFailed;
  for (uint32_t r = 0; r < kRecords; ++r) le::PutU32(work.data(), work.size(), size_t{r} * kRecordSize, kRecordSize);
  m_ItemBuffer = std::move(work);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Items = m_ItemBuffer.data();
  request.Count = kRecords;
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

KX_REGISTER_PAGE(517, AlarmAbnormity);
