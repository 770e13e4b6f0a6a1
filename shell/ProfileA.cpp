#include "shell/ProfileA.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/Text.h"

namespace {

// Null stays null: the wide calls give a null section, key or value a meaning.
struct Wide {
  explicit Wide(const char* text) : null(text == nullptr), value(text ? Utf16FromUtf8(text) : u"") {}
  LPCWSTR get() const { return null ? nullptr : value.c_str(); }
  bool null;
  std::u16string value;
};

// Where a text cut to at most `limit` bytes ends without splitting a character.
size_t CutAt(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  // Each UTF-16 unit is at least one UTF-8 byte, so `size` units hold every value that fits.
  std::vector<char16_t> wide(size);
  Wide s(section), k(key), d(defaultValue), f(file);
  DWORD n = GetPrivateProfileStringW(s.get(), k.get(), d.get(), wide.data(), size, f.get());
  std::string text = Utf8FromUtf16(std::u16string_view(wide.data(), n));
  size_t length = CutAt(text, size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  Wide s(section), k(key), v(value), f(file);
  return WritePrivateProfileStringW(s.get(), k.get(), v.get(), f.get());
}
