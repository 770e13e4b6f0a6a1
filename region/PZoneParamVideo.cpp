/*
 * Binds the perimeter-zone engine to page type 10 and registers a maker that ignores its integer
 * argument.
 */
#include "region/PZoneParamVideo.h"

#include "region/EditorFactory.h"

CPZoneParamVideo::CPZoneParamVideo() : CRuleParamVideo<PerimeterZoneEditor>(10) {}

namespace {
const EditorRegistration kPZoneParamVideoRow{
    10, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CPZoneParamVideo>(); }};
}  // namespace
