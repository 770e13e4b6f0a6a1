// The device's six exception alarms (disk full, disk error, network down and
// the like), each with what it sets off, read and written as one buffer of
// six records. The page shows the first and third records in each other's
// places, as the web page expects them.
#pragma once
#include "param/alarm/AlarmOutputPage.h"

class AlarmAbnormity : public CAlarmOutputPage {
 public:
  static constexpr uint32_t kRecordSize = 128;
  static constexpr uint32_t kRecords = 6;
  AlarmAbnormity();

  std::string Query(int bDefault) override;
  int Set(std::string json) override;

  // The record shown at JSON position `position`, and back.
  static uint32_t RecordAt(uint32_t position);
};
