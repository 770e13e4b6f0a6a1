// The spreadsheet automation server library: its class and how hosts and
// tests find it.
#pragma once
#include "platform/Com.h"

constexpr char16_t kExcelProgId[] = u"Excel.Application";
constexpr char kExcelLibraryName[] = "libKxExcel.so";  // built beside the control
extern const CLSID CLSID_KxExcelApplication;
