/*
 * Registers the page type 19 rectangle editor with the editor factory.
 */
#include "region/IntelligentNewUserVideo.h"

#include "region/EditorFactory.h"

namespace {
const EditorRegistration kIntelligentNewUserVideoRow{
    19, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CIntelligentNewUserVideo>(); }};
}  // namespace
