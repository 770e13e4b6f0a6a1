// The dialog that chooses a firmware update or an activation file.
#pragma once
#include <string>

#include "platform/Text.h"

// "csv": activation files; another non-empty text: that text as the filter;
// empty: update files (".sw", and ".bin" in the "PELAR" edition).
std::u16string UpgradeFileFilter(const std::u16string& type);
// 0 and the chosen path, or -1 and the path "-1" when nothing was chosen.
int SelectUpgradeFile(const CString& type, CString* path);
