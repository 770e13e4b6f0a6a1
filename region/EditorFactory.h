// From a request type of "MainType" 32 to the editor it builds. Types 3 to
// 20 but 7 build an editor: the ones in the table of EditorFactory.cpp
// their region editor (region/RegionEditor.h), the others (4 and the types
// without an editor of their own) a base editor of their page type (4
// builds the plain editor, page type 7).
//
// The maker gets the command's DeviceID ("ID"; only the on-screen-display
// editor keeps it) and returns an editor without window.
#pragma once
#include <memory>

#include "region/ParamVideo.h"

using EditorMaker = std::unique_ptr<CParamVideo> (*)(int deviceId);

// Puts `maker` in place of the table's row for the request type (null: the
// table's row again) and returns the maker that was in place before, null
// for the table's: tests build their own editors with it.
EditorMaker ReplaceEditorMaker(int requestType, EditorMaker maker);

// Whether the request type builds an editor (3 to 20 but 7).
bool IsEditorRequestType(int requestType);
// The page type the request's editor has (7 for request 4); 0 for none.
int PageTypeOfRequest(int requestType);
// A new editor for the request; null for one that builds none.
std::unique_ptr<CParamVideo> MakeEditor(int requestType, int deviceId);
