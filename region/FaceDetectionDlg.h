// The face detection rule editor (page type 13): area and line rules and the face size boxes.
#pragma once
#include "region/FaceRuleEditor.h"
#include "region/RuleEditorHost.h"

class ChFaceDetectionDlg : public CRuleParamVideo<FaceRuleEditor> {
 public:
  ChFaceDetectionDlg();
};
