// Motion detection alarm of every channel: switch, sensitivities, the
// detection region and what the device does on an alarm.
#pragma once
#include "param/alarm/AlarmOutputPage.h"

class AlarmMotion : public CAlarmOutputPage {
 public:
  static constexpr uint32_t kRecordSize = 440;
  AlarmMotion();
};
