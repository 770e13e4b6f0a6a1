// The line-crossing rule editor (page type 9).
#pragma once
#include "region/CrossingRuleEditor.h"
#include "region/RuleEditorHost.h"

class CPLineParamVideo : public CRuleParamVideo<CrossingRuleEditor> {
 public:
  CPLineParamVideo();
};
