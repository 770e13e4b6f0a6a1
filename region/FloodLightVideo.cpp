/*
 * Registers the editor for request type 20 and loads its regions and then its colours from the
 * same page data.
 */
#include "region/FloodLightVideo.h"

#include "region/EditorFactory.h"

namespace {

const EditorRegistration kFloodLightVideoRow{
    20, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CFloodLightVideo>(); }};

}  // namespace

CFloodLightVideo::CFloodLightVideo() { m_nPageType = 20; }

void CFloodLightVideo::LoadRegions(const Json::Value& data) {
  m_Regions.Load(data);
  m_Regions.LoadColours(data);
}
