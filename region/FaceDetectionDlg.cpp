/*
 * Registers a maker for request type 13, which builds the rule editor host around a
 * FaceRuleEditor.
 */
#include "region/FaceDetectionDlg.h"

#include "region/EditorFactory.h"

ChFaceDetectionDlg::ChFaceDetectionDlg() : CRuleParamVideo<FaceRuleEditor>(13, false) {}

namespace {
const EditorRegistration kFaceDetectionDlgRow{
    13, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<ChFaceDetectionDlg>(); }};
}  // namespace
