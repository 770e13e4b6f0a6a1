// A page id the web page may ask for that no device serves: reads fail and
// writes fail, and the device is never asked.
#pragma once
#include "param/ParamBase.h"

class AlarmBlock : public CParamBase {
 public:
  std::string Query(int bDefault) override;
  int Set(std::string json) override;
};
