/*
 * Defines a namespace-scope registration whose factory ignores its int argument and returns a new
 * editor for page type 14.
 */
#include "region/PeopleCrossCountingDlg.h"

#include "region/EditorFactory.h"

ChPeopleCrossCountingDlg::ChPeopleCrossCountingDlg() : CRuleParamVideo<CrossingRuleEditor>(14) {}

namespace {
const EditorRegistration kPeopleCrossCountingDlgRow{
    14, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<ChPeopleCrossCountingDlg>(); }};
}  // namespace
