/*
 * Refreshes the noted output count before the base turns a record into JSON, so whatever asks
 * AlarmOutputCount() meanwhile gets the device's present number.
 */
#include "param/alarm/AlarmOutputPage.h"

uint32_t CAlarmOutputPage::AlarmOutputCount() const {
  if (m_count == Count::Live) return DeviceAlarmOutputs();
  return m_nAlarmOutCount > 0 ? static_cast<uint32_t>(m_nAlarmOutCount) : 0;
}

uint32_t CAlarmOutputPage::DeviceAlarmOutputs() const { return DeviceInfoU8(linkage::kAlarmOutNumAt); }

void CAlarmOutputPage::RecordJson(int index, const uint8_t* record) {
  m_nAlarmOutCount = static_cast<int>(DeviceAlarmOutputs());
  CTablePage::RecordJson(index, record);
}
