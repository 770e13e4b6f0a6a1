// What PTZ cameras do when an alarm fires: per alarm channel the kinds of
// alarm that trigger and up to 32 PTZ channels with their presets. The
// device also delivers a 256 x 256 table, shown but never written.
#pragma once
#include "param/TablePage.h"

class AlarmPtz : public CTablePage {
 public:
  static constexpr uint32_t kRecordSize = 112;
  static constexpr uint32_t kTableSize = 65544;
  AlarmPtz();

  // Takes the channel list alone (the form of "AllChData").
  int Set(std::string json) override;

 protected:
  // {"AllChData": [...], "NoChData": [256 rows of 256]}.
  Json::Value RecordsAnswer() override;
};
