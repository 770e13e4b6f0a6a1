// When the device sends e-mail, by event kind: per channel a week of slot
// bytes (one bit per kind), and one device-wide week for "Event" in the
// common block, shown with every channel.
#pragma once
#include "param/TablePage.h"

class EmailPlan : public CTablePage {
 public:
  static constexpr uint32_t kRecordSize = 392;
  static constexpr uint32_t kBlockSize = 1924;
  EmailPlan();

 protected:
  void RecordJson(int index, const uint8_t* record) override;
  bool JsonToWhole(const Json::Value& root, uint8_t* whole) override;
};
