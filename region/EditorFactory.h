// From a request type of "MainType" 32 to the editor it builds. Types 3 to
// 20 but 7 build an editor; until an editor class registers its type, the
// row builds a base editor of that page type (4 builds the plain editor,
// page type 7). An editor class registers with one line in a file of its
// own, so that rows never collide:
//
//   static const EditorRegistration kMotion{
//       6, [](int) -> std::unique_ptr<CParamVideo> { return std::make_unique<CMotionParamVideo>(); }};
//
// The maker gets the command's DeviceID ("ID"; only the on-screen-display
// editor keeps it) and returns an editor without window.
#pragma once
#include <memory>

#include "region/ParamVideo.h"

using EditorMaker = std::unique_ptr<CParamVideo> (*)(int deviceId);

class EditorRegistration {
 public:
  EditorRegistration(int requestType, EditorMaker maker);
};

// Puts `maker` (null: the base row) in the row of the request type and
// returns what was there: tests build their own editors with it for a while.
EditorMaker ReplaceEditorMaker(int requestType, EditorMaker maker);

// Whether the request type builds an editor (3 to 20 but 7).
bool IsEditorRequestType(int requestType);
// The page type the request's editor has (7 for request 4); 0 for none.
int PageTypeOfRequest(int requestType);
// A new editor for the request; null for one that builds none.
std::unique_ptr<CParamVideo> MakeEditor(int requestType, int deviceId);
