// Passive-infrared alarm of every channel: the motion record's settings and
// region, with its own tail and a detection area of eight points.
#pragma once
#include "param/alarm/AlarmOutputPage.h"

class AlarmPIR : public CAlarmOutputPage {
 public:
  static constexpr uint32_t kRecordSize = 472;
  AlarmPIR();
};
