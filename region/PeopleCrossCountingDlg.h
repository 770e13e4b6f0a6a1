// The people-counting line editor (page type 14): the line-crossing editor under another page type.
#pragma once
#include "region/CrossingRuleEditor.h"
#include "region/RuleEditorHost.h"

class ChPeopleCrossCountingDlg : public CRuleParamVideo<CrossingRuleEditor> {
 public:
  ChPeopleCrossCountingDlg();
};
