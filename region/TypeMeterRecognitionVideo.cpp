/*
 * Ties page type 18 to a lambda that builds a new CTypeMeterRecognitionVideo.
 */
#include "region/TypeMeterRecognitionVideo.h"

#include "region/EditorFactory.h"

namespace {
const EditorRegistration kTypeMeterRecognitionVideoRow{
    18, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CTypeMeterRecognitionVideo>(); }};
}  // namespace
