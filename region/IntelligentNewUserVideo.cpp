#include "region/IntelligentNewUserVideo.h"

#include "region/EditorFactory.h"

namespace {
const EditorRegistration kRow{
    19, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CIntelligentNewUserVideo>(); }};
}  // namespace
