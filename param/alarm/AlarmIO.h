// The alarm inputs of a device, one record per input, with what each input
// sets off. Devices of kind 4 keep them under another parameter type.
#pragma once
#include "param/alarm/AlarmOutputPage.h"

class AlarmIO : public CAlarmOutputPage {
 public:
  static constexpr uint32_t kRecordSize = 136;
  AlarmIO();

 protected:
  uint32_t ParamType() const override;
};
