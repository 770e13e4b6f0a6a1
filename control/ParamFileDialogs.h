// The dialogs that choose where parameter files go or come from. Each gives
// 0 and the chosen path, or -1 and the path "-1" when nothing was chosen.
#pragma once
#include "platform/Text.h"

int SelectParamFolder(CString* path);
int SelectParamFile(CString* path);
