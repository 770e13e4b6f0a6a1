// Alarm stream encoding of every channel, shown beside the main stream of
// the same channel: one object per main stream record with the alarm
// stream's object under "AlarmStream". The two kinds are two records pages
// of the main stream's layout; the alarm stream is read and written first.
#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/media/StreamEncode.h"

namespace {
namespace KX_FILE_ID {

constexpr pf::PageLayout kAlarmStream{.name = "AlarmEncode",
                                      .pageId = 815,
                                      .paramType = 815,
                                      .itemSize = media::kStreamRecordSize,
                                      .itemFields = media::kMainStreamFields};

// True when every element converts into a copy of its record.
bool Converts(const CTablePage& page, const Json::Value& list) {
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    std::vector<uint8_t> record(page.Items().At(i), page.Items().At(i) + media::kStreamRecordSize);
    if (!pf::TakeFields(page.Layout().itemFields, list[i], record.data(), record.size(),
                        {&page, record.data(), record.size()}))
      return false;
  }
  return true;
}

class AlarmEncode : public CParamBase {
 public:
  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override {
    PageAnswer alarm = m_alarm.Query(call, bDefault);
    if (!alarm.Ok()) return alarm;
    PageAnswer main = m_main.Query(call, bDefault);
    if (!main.Ok()) return main;
    Json::Value list = std::move(main).Value();
    // A channel the device delivered no alarm stream for shows none.
    for (Json::ArrayIndex i = 0; i < list.size() && i < alarm.Value().size(); ++i)
      list[i]["AlarmStream"] = alarm.Value()[i];
    return list;
  }

  int Set(const PageCall& call, const Json::Value& param) override {
    if (!param.isArray() || !m_alarm.HoldsRecords() || !m_main.HoldsRecords() || param.size() > m_main.Items().Count())
      return ParamResultFailed;
    // Alarm records are written only where the device has them; an element
    // without "AlarmStream" writes its set fields as 0.
    Json::Value alarm(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < param.size() && i < m_alarm.Items().Count(); ++i) {
      if (!param[i].isObject()) return ParamResultFailed;
      alarm.append(param[i].get("AlarmStream", Json::Value()));
    }
    // Both kinds convert before either is sent: a main stream value of the
    // wrong kind must not leave the alarm stream written alone.
    if (!Converts(m_main, param) || !Converts(m_alarm, alarm)) return ParamResultFailed;
    int result = m_alarm.Set(call, alarm);
    if (result != ParamResultDone) return result;
    return m_main.Set(call, param);
  }

 private:
  CTablePage m_alarm{kAlarmStream};
  CTablePage m_main{media::kMainEncode};
};

KX_REGISTER_PAGE(815, AlarmEncode);
}  // namespace KX_FILE_ID
}  // namespace
