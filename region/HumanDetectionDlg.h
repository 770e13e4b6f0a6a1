// The human detection rule editor (page type 12): the face editor's rules with size boxes by the client size.
#pragma once
#include "region/FaceRuleEditor.h"
#include "region/RuleEditorHost.h"

class ChHumanDetectionDlg : public CRuleParamVideo<FaceRuleEditor> {
 public:
  ChHumanDetectionDlg();
};
