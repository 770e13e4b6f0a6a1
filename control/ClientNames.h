// Customer editions: the table the pages pick an edition from by index, and
// the one way the rest of the control asks which edition is running.
#pragma once

constexpr int kClientNameCount = 278;

// Edition names by "ClientIndex". Rows 0 to 7 are the editions the control
// treats specially (and a neutral one); the rest are placeholders that keep
// the indexes the pages use stable.
extern const char* const g_ClientNameTable[kClientNameCount];

// True when the current edition (g_strClientName) is exactly `name`; case
// matters.
bool IsClientName(const char16_t* name);
