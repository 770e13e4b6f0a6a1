// The intrusion polygon editor (page type 17).
#pragma once
#include "region/IntrusionRuleEditor.h"
#include "region/RuleEditorHost.h"

class CIntrusionDetectionVideo : public CRuleParamVideo<IntrusionRuleEditor> {
 public:
  CIntrusionDetectionVideo();
};
