// Automation arrays: multi-dimensional arrays of VARIANTs with their own
// lower bounds, the form in which a table crosses an automation call whole.
#pragma once
#include <vector>

#include "platform/Com.h"

struct SAFEARRAYBOUND {
  ULONG cElements = 0;
  LONG lLbound = 0;
};

struct SAFEARRAY {
  VARTYPE vt = VT_VARIANT;
  std::vector<SAFEARRAYBOUND> bounds;  // dimension 1 first
  std::vector<VARIANT> data;           // the last dimension varies fastest
};

// Only arrays of VARIANTs are made; null for any other element type, no
// dimension, or more elements than the stand-in accepts (2^28).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);  // clears every element; null is fine
UINT SafeArrayGetDim(const SAFEARRAY* array);
// `dim` counts from 1, as on Windows.
HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound);
// `indices` holds one index per dimension, dimension 1 first. Put copies the
// value (a text is duplicated, an interface referenced); Get copies it out.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const VARIANT* value);
HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, VARIANT* value);

// Deep copy: `dest` is cleared first.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
