// Face detection rule of every channel: rule switch, type and scene, up to
// sixteen rectangles and lines, the face snapshot settings and what the
// device does when a face is found.
#pragma once
#include "param/TablePage.h"

class FaceDetection : public CTablePage {
 public:
  static constexpr uint32_t kRecordSize = 440;
  FaceDetection();

  // Factory defaults of the parameter kind the request's "defaultKind"
  // names; only kinds kept in this page's record layout are read.
  using CTablePage::QueryJson;
  PageAnswer QueryJson(const PageCall& call, const Json::Value& request) override;
};
