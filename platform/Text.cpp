/*
 * Converts text between UTF-8 and UTF-16 and manages BSTR memory. A BSTR points past a length word
 * into a malloc block, so allocating, measuring and freeing step over the same prefix. Both
 * converters replace invalid input with U+FFFD and go on: one sizes its output by an upper bound
 * and trims it, the other measures first and then writes. UpToNul cuts at the first NUL, and
 * BstrText uses it to drop whatever a BSTR holds after one.
 */
#include "platform/Text.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);
}

BSTR SysAllocStringLen(const char16_t* text, UINT length) {
  // For length 2 the block is 4 + 3 * 2 = 10 bytes: the prefix, two characters and the NUL, which
  // the stored length of 4 leaves out.
  auto* raw = static_cast<unsigned char*>(std::malloc(kPrefix + (std::size_t(length) + 1) * sizeof(char16_t)));
  if (!raw) return nullptr;
  std::uint32_t bytes = length * sizeof(char16_t);
  std::memcpy(raw, &bytes, kPrefix);
  auto* chars = reinterpret_cast<char16_t*>(raw + kPrefix);
  // Copying by count keeps embedded NULs; a null text gives zeroed characters for the caller to
  // fill.
  if (text) std::memcpy(chars, text, std::size_t(length) * sizeof(char16_t));
  else std::memset(chars, 0, std::size_t(length) * sizeof(char16_t));
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const char16_t* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

void SysFreeString(BSTR text) {
  // free needs the address malloc gave, which lies before the first character, so only pointers
  // from the two allocators above may come here.
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - kPrefix, kPrefix);
  return bytes / sizeof(char16_t);
}

std::u16string BstrText(BSTR text) {
  if (!text) return {};
  return std::u16string(UpToNul(std::u16string_view(text, SysStringLen(text))));
}

std::u16string_view UpToNul(std::u16string_view text) {
  // The result is a view into the caller's text and must not outlive it.
  auto nul = text.find(u'\0');
  return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

std::string_view UpToNul(std::string_view text) {
  auto nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::u16string Utf16FromUtf8(std::string_view in) {
  // Never more UTF-16 units than UTF-8 bytes: size once, write in place.
  std::u16string out(in.size(), u'\0');
  char16_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {  // the common case: plain ASCII
      *o++ = c;
      ++i;
      continue;
    }
    char32_t cp;
    int extra;
    if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      *o++ = 0xFFFD;
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Indexed by the number of continuation bytes, to refuse overlong forms: C0 80 decodes to 0,
    // below 0x80. Encoded surrogates are refused too, such as ED A0 80 for D800.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *o++ = 0xFFFD;
      // Only the first byte is skipped, so E2 82 at the end of the input gives two U+FFFD, one per
      // byte, and the output still fits.
      ++i;
      continue;
    }
    i += extra + 1;
    if (cp >= 0x10000) {  // four bytes in, two units out
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::string Utf8FromUtf16(std::u16string_view in) {
  // Sized exactly first: a large event's text would otherwise be allocated
  // and cleared three times over for what is nearly all ASCII.
  std::size_t size = 0;
  // This pass must count exactly what the next one writes, since that one writes through a bare
  // pointer.
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp < 0x80) size += 1;
    else if (cp < 0x800) size += 2;
    else if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      size += 4;
      ++i;
    } else size += 3;
  }
  std::string out(size, '\0');
  char* o = out.data();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // The replacement takes three bytes, as the first pass counted for an unpaired surrogate.
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}
