/*
 * Registers the goods-lost rule editor under page type 11, with a factory row that builds a new
 * one per call.
 */
#include "region/GLostParamVideo.h"

#include "region/EditorFactory.h"

CGLostParamVideo::CGLostParamVideo() : CRuleParamVideo<GoodsLostRuleEditor>(11) {}

namespace {
const EditorRegistration kGLostParamVideoRow{
    11, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CGLostParamVideo>(); }};
}  // namespace
