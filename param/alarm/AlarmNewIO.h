// The newer alarm-input layout: each record holds three inputs, each with its
// linkage and its PTZ linkage tables. The web page sees one element per
// input, the first inputs of every record first, then the second, then the
// third.
#pragma once
#include "param/TablePage.h"

class AlarmNewIO : public CTablePage {
 public:
  static constexpr uint32_t kRecordSize = 3632;
  static constexpr uint32_t kInputs = 3;
  AlarmNewIO();

  int Set(std::string json) override;

  // The fields of input `input` (0 to 2), offsets from the record's start.
  static pf::FieldList InputFields(uint32_t input);

 protected:
  Json::Value RecordsAnswer() override;
};
