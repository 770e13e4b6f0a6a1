/*
 * Binds the crossing-rule engine to page type 9 and registers a maker that ignores its integer
 * argument.
 */
#include "region/PLineParamVideo.h"

#include "region/EditorFactory.h"

CPLineParamVideo::CPLineParamVideo() : CRuleParamVideo<CrossingRuleEditor>(9) {}

namespace {
const EditorRegistration kPLineParamVideoRow{
    9, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CPLineParamVideo>(); }};
}  // namespace
