/*
 * Registers the human detection editor under page type 12, with a factory row that builds a new
 * one per call.
 */
#include "region/HumanDetectionDlg.h"

#include "region/EditorFactory.h"

ChHumanDetectionDlg::ChHumanDetectionDlg() : CRuleParamVideo<FaceRuleEditor>(12, true) {}

namespace {
const EditorRegistration kHumanDetectionDlgRow{
    12, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<ChHumanDetectionDlg>(); }};
}  // namespace
