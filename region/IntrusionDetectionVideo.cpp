/*
 * Registers the intrusion polygon editor under page type 17, the same number its constructor
 * passes to the base.
 */
#include "region/IntrusionDetectionVideo.h"

#include "region/EditorFactory.h"

CIntrusionDetectionVideo::CIntrusionDetectionVideo() : CRuleParamVideo<IntrusionRuleEditor>(17) {}

namespace {
const EditorRegistration kIntrusionDetectionVideoRow{
    17, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CIntrusionDetectionVideo>(); }};
}  // namespace
