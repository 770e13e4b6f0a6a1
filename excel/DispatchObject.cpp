/*
 * Implements the reference counting and late binding that the automation objects share. A client
 * turns a name into an id with GetIDsOfNames, which searches the derived class's Members table.
 * Invoke looks the id up in the same table, checks the kind of call and the argument layout, and
 * hands plain argument pointers to the derived Call. Objects start with one reference, owned by
 * their creator, and delete themselves when the last one is released.
 */
#include "excel/DispatchObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::atomic<int> g_live{0};

std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}
}  // namespace

CDispatchObject::CDispatchObject() { ++g_live; }
CDispatchObject::~CDispatchObject() { --g_live; }
int CDispatchObject::LiveObjects() { return g_live; }

HRESULT CDispatchObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CDispatchObject::AddRef() { return ++m_refs; }

ULONG CDispatchObject::Release() {
  // The count is kept in a local because the member is gone once the object deletes itself.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CDispatchObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT CDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT CDispatchObject::GetIDsOfNames(REFIID, const char16_t** names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Every id is filled before any lookup, so names that fail to resolve read as unknown.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (!names[0]) return DISP_E_UNKNOWNNAME;
  std::u16string wanted = Lower(names[0]);
  for (const auto& m : Members())
    if (Lower(m.name) == wanted) {
      ids[0] = m.id;
      // With further names the first id is still filled in, though the call reports failure.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // no named parameters
    }
  return DISP_E_UNKNOWNNAME;
}

HRESULT CDispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                EXCEPINFO* excep, UINT* argErr) {
  const Member* member = nullptr;
  for (const auto& m : Members())
    if (m.id == id) member = &m;
  // One shared bit is enough, so a client that sends method and property-get together still
  // reaches a plain property.
  if (!member || !(member->flags & flags)) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none;
  if (!params) params = &none;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  bool put = flags & DISPATCH_PROPERTYPUT;
  // A property put names its value; no other call takes named arguments.
  if (put ? (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
             params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT || params->cArgs < 1)
          : params->cNamedArgs != 0)
    return DISP_E_PARAMNOTFOUND;
  std::vector<const VARIANT*> args;
  // DISPPARAMS holds the arguments last to first, so walking down restores the caller's order; the
  // test comes before the decrement, which keeps the unsigned index from wrapping.
  for (UINT i = params->cArgs; i-- > 0;) {
    const VARIANT* v = &params->rgvarg[i];
    if (v->vt == (VT_BYREF | VT_VARIANT)) {
      if (!v->pvarVal) {
        // The index reported is the position in rgvarg, not in the caller's order.
        if (argErr) *argErr = i;
        return DISP_E_TYPEMISMATCH;
      }
      v = v->pvarVal;
    }
    args.push_back(v);
  }
  // The put value comes first in DISPPARAMS; the caller's order puts it last.
  if (put) std::rotate(args.begin(), args.end() - 1, args.end());
  // Sets the result to empty without freeing what it held, so the caller must not pass one that
  // owns something.
  if (result) VariantInit(result);
  // A put is reduced to its one flag, so Call can test for it by equality.
  return Call(id, put ? DISPATCH_PROPERTYPUT : flags, args, result, excep);
}

HRESULT CDispatchObject::Fail(EXCEPINFO* excep, const std::u16string& description) {
  if (excep) {
    excep->wCode = 0;
    excep->description = description;
    excep->scode = E_FAIL;
  }
  return DISP_E_EXCEPTION;
}

void CDispatchObject::ReturnObject(VARIANT* result, IDispatch* object) {
  // No reference is taken when the caller wants no result, as nobody would release it.
  if (!result) return;
  object->AddRef();
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

bool VariantToLong(const VARIANT& v, LONG* out) {
  switch (v.vt) {
    case VT_I2:
    case VT_I4:
      *out = v.lVal;
      return true;
    case VT_UI1:
      *out = v.lVal & 0xFF;
      return true;
    case VT_BOOL:
      *out = v.boolVal ? -1 : 0;
      return true;
    case VT_R8:
      // Rejects NaN, infinities and values out of range before the cast, which would be undefined
      // for them; -2.7 becomes -2.
      if (!std::isfinite(v.dblVal) || std::fabs(v.dblVal) > 2147483647.0) return false;
      *out = static_cast<LONG>(v.dblVal);
      return true;
    case VT_BSTR: {
      std::string text = Utf8FromUtf16(BstrText(v.bstrVal));
      if (text.empty()) return false;
      char* end = nullptr;
      long value = std::strtol(text.c_str(), &end, 10);
      // Text left after the digits refuses the value, so "12" passes and "12a" does not.
      if (*end || value < INT32_MIN || value > INT32_MAX) return false;
      *out = static_cast<LONG>(value);
      return true;
    }
    default:
      return false;
  }
}
