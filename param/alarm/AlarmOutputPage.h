// A table page whose "AlarmOutManager" is as long as the device has alarm
// outputs. Most pages note the count each time they show a record and write
// back as many entries as they last showed; a live page reads it anew at
// every use.
#pragma once
#include "param/TablePage.h"
#include "param/alarm/AlarmLinkage.h"

class CAlarmOutputPage : public CTablePage, public IAlarmOutputs {
 public:
  enum class Count { Noted, Live };
  explicit CAlarmOutputPage(const pf::PageLayout& layout, Count count = Count::Noted)
      : CTablePage(layout), m_count(count) {}

  uint32_t AlarmOutputCount() const override;

 protected:
  void RecordJson(int index, const uint8_t* record) override;
  // The device's count now ("AlarmOutNum" of its information).
  uint32_t DeviceAlarmOutputs() const;

  // The count noted when a record was last shown; 0 before the first.
  int m_nAlarmOutCount = 0;

 private:
  Count m_count;
};
