// Wide text: CString over UTF-16, BSTR, and the lossless UTF-8/UTF-16 core
// that every code-page conversion builds on.
#pragma once
#include <string>
#include <string_view>
#include "platform/WinTypes.h"

using BSTR = char16_t*;

// A BSTR carries its length in bytes in the 32-bit word before its first
// character and is NUL-terminated; a null BSTR is distinct from an empty one.
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// The text of a BSTR up to its first NUL (null gives the empty text).
std::u16string BstrText(BSTR text);

// UTF-8 <-> UTF-16 without loss for valid input; invalid sequences become
// U+FFFD. The whole input is converted, embedded NULs included.
std::u16string Utf16FromUtf8(std::string_view utf8);
std::string Utf8FromUtf16(std::u16string_view utf16);

// The text before the first NUL.
std::u16string_view UpToNul(std::u16string_view text);
std::string_view UpToNul(std::string_view text);

// The string class of window and COM boundaries.
class CString {
 public:
  CString() = default;
  CString(const char16_t* text) : m_str(text ? text : u"") {}
  CString(std::u16string text) : m_str(std::move(text)) {}
  CString(std::u16string_view text) : m_str(text) {}

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  const char16_t* GetString() const { return m_str.c_str(); }
  operator const char16_t*() const { return m_str.c_str(); }
  const std::u16string& str() const { return m_str; }
  std::u16string& str() { return m_str; }
  BSTR AllocSysString() const { return SysAllocStringLen(m_str.data(), static_cast<UINT>(m_str.size())); }
  // Convenience for code that builds texts in UTF-8.
  std::string Utf8() const { return Utf8FromUtf16(m_str); }
  static CString FromUtf8(std::string_view utf8) { return CString(Utf16FromUtf8(utf8)); }

  CString& operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
  }
  CString& operator+=(const char16_t* other) {
    m_str += other;
    return *this;
  }
  CString& operator+=(char16_t c) {
    m_str += c;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) {
    a += b;
    return a;
  }
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == (b ? b : u""); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

 private:
  std::u16string m_str;
};
