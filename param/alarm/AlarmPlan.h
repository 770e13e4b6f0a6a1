// The weekly schedules of up to eight alarm kinds per channel, one bit of
// each half-hour slot byte per kind.
#pragma once
#include "param/TablePage.h"

class AlarmPlan : public CTablePage {
 public:
  static constexpr uint32_t kRecordSize = 392;
  AlarmPlan();
};
