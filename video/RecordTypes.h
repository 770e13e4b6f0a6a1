// The page names record types by an index or by a mask of its own bits; the
// device wants its record-type bits. Searches, downloads and playback map
// them here.
#pragma once
#include <cstdint>

// Index form: 0 every type (-1), 1 to 19 one bit each, anything else 0.
int32_t MapRecordType(int64_t index);
// Mask form: the OR of the device bits of each page bit set; bit 0 is every
// type (-1).
int32_t MapRecordTypeMask(uint32_t mask);
// The record type a request sends: the mask form with mode 1, else the index
// form, which devices of UI type '2' or '4' skip (their page value passes).
int32_t RecordTypeFor(int mode, int64_t value, bool passIndexUnchanged);

class CDeviceSession;
// Whether the device's UI type ('2' or '4') takes the page's index as it stands.
bool PassesIndexUnchanged(CDeviceSession& session);
