#include "param/alarm/AlarmPtz.h"

#include "param/PageRegistry.h"
#include "param/WriteText.h"
#include "param/alarm/AlarmLinkage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {

constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

constexpr Field kFields[] = {
    Byte("ChnSwitch", 8),
    Byte("MotionLinkage", 9),
    Byte("IOLinkage", 10),
    Byte("PIRLinkage", 11),
    Byte("IntelliLinkage", 12),
    Byte("AlarmLinkagePtzChn", 16).Array(32),
    Byte("LinkagePtzPointIndex", 48).Array(32),
    Byte("AlarmLinkPtzEnable", 80).Array(32),
};
constexpr Field kTableFields[] = {
    Custom("NoChData", 8, 256 * 256, linkage::kByteRowsCodec).Arg(256).ReadOnly(),
};

constexpr PageLayout kLayout{.name = "AlarmPtz", .pageId = 814, .paramType = 814, .itemSize = AlarmPtz::kRecordSize,
                         .wholeSize = AlarmPtz::kTableSize, .itemFields = kFields, .wholeFields = kTableFields};

}  // namespace

AlarmPtz::AlarmPtz() : CTablePage(kLayout) {}

Json::Value AlarmPtz::RecordsAnswer() {
  Json::Value answer(Json::objectValue);
  answer["AllChData"] = CTablePage::RecordsAnswer();
  BlockJson(m_Whole.data(), answer);
  return answer;
}

int AlarmPtz::Set(std::string json) {
  Json::Value root;
  // Only records read from the device go back, never the table.
  if (!ParseWriteText(json, root) || !root.isArray() || !m_bHeld || m_Items.Empty() ||
      root.size() > m_Items.Count())
    return ParamResultFailed;
  RecordList work = m_Items;
  for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
    if (!JsonToRecord(root[i], work.At(i))) return ParamResultFailed;
    le::PutU32(work.At(i), kRecordSize, 0, kRecordSize);
  }
  m_Items = std::move(work);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Items = m_Items.Data();
  request.Count = static_cast<uint32_t>(m_Items.Count());
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

KX_REGISTER_PAGE(814, AlarmPtz);
