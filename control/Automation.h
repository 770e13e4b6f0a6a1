// Late-bound calls on an automation object: the member is looked up by name
// and invoked with the arguments in the caller's order.
#pragma once
#include <vector>

#include "platform/Com.h"

// `flags` is DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
// (whose single argument is the value put). `result` may be null. A null
// object fails with E_POINTER without invoking anything. The arguments stay
// the caller's to clear.
HRESULT InvokeAutomation(WORD flags, VARIANT* result, IDispatch* object, const char16_t* name,
                         const std::vector<VARIANT>& args = {});
