// The perimeter-zone editor (request and page type 10).
#pragma once
#include "region/PerimeterZoneEditor.h"
#include "region/RuleEditorHost.h"

class CPZoneParamVideo : public CRuleParamVideo<PerimeterZoneEditor> {
 public:
  CPZoneParamVideo();
};
