/*
 * Stores arrays of any number of dimensions as one flat vector of VARIANTs. SafeArrayPutElement
 * and SafeArrayGetElement turn the indices into a flat position through FlatIndex and move values
 * with VariantCopy, so array and caller each own what they hold. VariantCopy in turn builds a new
 * SAFEARRAY when the value is itself an array, calling itself for the elements.
 */
#include "platform/SafeArray.h"

#include <limits>

namespace {
constexpr std::size_t kMaxElements = std::size_t(1) << 28;

// The flat position of `indices`, or npos when one lies outside its bounds.
constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
std::size_t FlatIndex(const SAFEARRAY* a, const LONG* indices) {
  if (!a || !indices) return npos;
  std::size_t flat = 0;
  for (std::size_t d = 0; d < a->bounds.size(); ++d) {
    // Widened first, since the difference of two LONG values can overflow a LONG.
    long long offset = static_cast<long long>(indices[d]) - a->bounds[d].lLbound;
    if (offset < 0 || offset >= static_cast<long long>(a->bounds[d].cElements)) return npos;
    // With bounds 1..2 and -1..1, indices (2, 1) have offsets 1 and 2: flat becomes 1, then 1 * 3
    // + 2 = 5, the last of six.
    flat = flat * a->bounds[d].cElements + static_cast<std::size_t>(offset);
  }
  return flat;
}
}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  if (vt != VT_VARIANT || dims == 0 || !bounds) return nullptr;
  std::size_t count = 1;
  for (UINT d = 0; d < dims; ++d) {
    // Dividing the limit avoids overflow in the product. A dimension of zero elements is allowed
    // and makes an empty array.
    if (bounds[d].cElements != 0 && count > kMaxElements / bounds[d].cElements) return nullptr;
    count *= bounds[d].cElements;
  }
  auto* a = new SAFEARRAY;
  a->bounds.assign(bounds, bounds + dims);
  a->data.resize(count);
  return a;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  for (auto& v : array->data) VariantClear(&v);
  delete array;
  return S_OK;
}

UINT SafeArrayGetDim(const SAFEARRAY* array) { return array ? static_cast<UINT>(array->bounds.size()) : 0; }

HRESULT SafeArrayGetLBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->bounds.size()) return DISP_E_BADINDEX;
  *bound = array->bounds[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(const SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->bounds.size()) return DISP_E_BADINDEX;
  const auto& b = array->bounds[dim - 1];
  *bound = static_cast<LONG>(b.lLbound + static_cast<long long>(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const VARIANT* value) {
  std::size_t at = FlatIndex(array, indices);
  if (at == npos || !value) return DISP_E_BADINDEX;
  return VariantCopy(&array->data[at], value);
}

HRESULT SafeArrayGetElement(const SAFEARRAY* array, const LONG* indices, VARIANT* value) {
  std::size_t at = FlatIndex(array, indices);
  if (at == npos || !value) return DISP_E_BADINDEX;
  // The caller's VARIANT is treated as uninitialised, so it must own nothing on entry; afterwards
  // the caller has to clear it.
  VariantInit(value);
  return VariantCopy(value, &array->data[at]);
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Clearing dest would destroy the source if both were the same.
  if (dest == src) return S_OK;
  VariantClear(dest);
  // Plain values and VT_BYREF pointers are complete with this shallow copy; the branches below
  // give the copy its own string, reference or array.
  VARIANT copy = *src;
  if (src->vt == VT_BSTR) {
    // The explicit length keeps text that contains NUL characters whole.
    copy.bstrVal = src->bstrVal ? SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal)) : nullptr;
  } else if (src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) {
    if (src->punkVal) {
      if (src->vt == VT_UNKNOWN) src->punkVal->AddRef();
      else src->pdispVal->AddRef();
    }
  } else if ((src->vt & VT_ARRAY) && !(src->vt & VT_BYREF) && src->parray) {
    auto* a = new SAFEARRAY;
    a->vt = src->parray->vt;
    a->bounds = src->parray->bounds;
    a->data.resize(src->parray->data.size());
    for (std::size_t i = 0; i < a->data.size(); ++i) VariantCopy(&a->data[i], &src->parray->data[i]);
    copy.parray = a;
  }
  *dest = copy;
  return S_OK;
}
