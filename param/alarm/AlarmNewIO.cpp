#include "param/alarm/AlarmNewIO.h"

#include <array>

#include "param/PageRegistry.h"
#include "param/WriteText.h"
#include "param/alarm/AlarmLinkage.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {

constexpr uint32_t kBlock = 152;

// Every value is taken by the unsigned conversion, low 8 bits.
constexpr Field Byte(const char* key, uint32_t at) { return U8(key, at).AsUInt(); }

template <uint32_t S>
constexpr std::array<Field, 14> Input() {
  constexpr uint32_t b = kBlock * S;
  return {{
      Byte("IoAlarmSet", b + 8),
      Byte("AlarmOutTime", b + 9),
      Byte("BuzzerMooTime", b + 10),
      Byte("RecordDelayTime", b + 11),
      Byte("Record", b + 12),
      Byte("LinkFlag", b + 13),
      Byte("RecordChannel", b + 16).Array(32),
      Custom("AlarmOutManager", b + 48, 96, linkage::kByteRowsCodec).Arg(32),
      Byte("AlarmOut", b + 144),
      Byte("AlarmLinkPtzEnable", 464 + 32 * S).Array(32),
      Byte("LinkagePtzPresetIndex", 560 + 256 * S).Array(256),
      Byte("LinkagePtzPatrolIndex", 1328 + 256 * S).Array(256),
      Byte("LinkagePtzPatternIndex", 2096 + 256 * S).Array(256),
      Byte("LinkagePtzMode", 2864 + 256 * S).Array(256),
  }};
}

constexpr auto kInput0 = Input<0>();
constexpr auto kInput1 = Input<1>();
constexpr auto kInput2 = Input<2>();

constexpr PageLayout kLayout{.name = "AlarmNewIO", .pageId = 808, .paramType = 808, .itemSize = AlarmNewIO::kRecordSize,
                         .itemFields = kInput0, .indexKey = nullptr};

}  // namespace

AlarmNewIO::AlarmNewIO() : CTablePage(kLayout) {}

FieldList AlarmNewIO::InputFields(uint32_t input) {
  switch (input) {
    case 0: return kInput0;
    case 1: return kInput1;
    default: return kInput2;
  }
}

Json::Value AlarmNewIO::RecordsAnswer() {
  Json::Value list(Json::arrayValue);
  size_t held = m_Items.Count();
  for (size_t e = 0; e < held * kInputs; ++e) {
    const uint8_t* record = m_Items.At(e % held);
    m_Json = Json::Value(Json::objectValue);
    ShowFields(InputFields(static_cast<uint32_t>(e / held)), record, kRecordSize, Ctx(record, kRecordSize), m_Json);
    list.append(m_Json);
  }
  return list;
}

int AlarmNewIO::Set(std::string json) {
  Json::Value root;
  size_t held = m_Items.Count();
  // Three inputs per record read from the device, and no more.
  if (!ParseWriteText(json, root) || !root.isArray() || !m_bHeld || held == 0 || root.size() > held * kInputs)
    return ParamResultFailed;
  RecordList work = m_Items;
  for (Json::ArrayIndex e = 0; e < root.size(); ++e) {
    uint8_t* record = work.At(e % held);
    if (!TakeFields(InputFields(static_cast<uint32_t>(e / held)), root[e], record, kRecordSize,
                    Ctx(record, kRecordSize)))
      return ParamResultFailed;
    le::PutU32(record, kRecordSize, 0, kRecordSize);
  }
  m_Items = std::move(work);
  ParamSetRequest request{};
  request.ParamType = ParamType();
  request.Items = m_Items.Data();
  request.Count = static_cast<uint32_t>(held);
  return ParamSetResult(KxNetSetParam(Login(), &request));
}

KX_REGISTER_PAGE(808, AlarmNewIO);
