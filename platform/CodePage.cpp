#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/Text.h"

namespace {

constexpr const char* kWideCode = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

std::mutex g_pageLock;
std::string g_pageName = "UTF-8";

bool IsUtf8Name(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name == "UTF-8" || name == "UTF8";
}

// The page a call works in: nullopt for UTF-8, else the iconv name.
std::optional<std::string> ResolvePage(UINT codePage) {
  if (codePage == CP_UTF8) return std::nullopt;
  std::string name = GetAnsiCodePage();
  if (IsUtf8Name(name)) return std::nullopt;
  return name;
}

// iconv descriptors are not safe to share between threads; one per call is
// cheap enough for the few conversions at the edges.
class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; returns false at a sequence it cannot take
  // (in* then points at it) and true when the input is used up.
  bool Run(const char*& in, std::size_t& inLeft, std::string& out) {
    char buf[256];
    while (inLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      std::size_t r = iconv(m_cd, const_cast<char**>(&in), &inLeft, &dst, &dstLeft);
      out.append(buf, dst - buf);
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t m_cd;
};

std::u16string DecodePage(const std::string& page, std::string_view text) {
  Iconv cd(kWideCode, page);
  std::string bytes;
  const char* in = text.data();
  std::size_t left = text.size();
  while (!cd.Run(in, left, bytes)) {
    // A byte the page does not define (or a cut-off sequence) stands for
    // the replacement character; go on after it.
    const char16_t bad = 0xFFFD;
    bytes.append(reinterpret_cast<const char*>(&bad), sizeof bad);
    ++in;
    --left;
  }
  std::u16string out(bytes.size() / 2, u'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

std::string EncodePage(const std::string& page, std::u16string_view text, char defaultChar, bool& usedDefault) {
  Iconv cd(page, kWideCode);
  std::string out;
  const char* in = reinterpret_cast<const char*>(text.data());
  std::size_t left = text.size() * 2;
  while (!cd.Run(in, left, out)) {
    out.push_back(defaultChar);
    usedDefault = true;
    // Skip the whole character: a surrogate pair is one.
    char16_t unit;
    std::memcpy(&unit, in, 2);
    std::size_t skip = 2;
    if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
      char16_t next;
      std::memcpy(&next, in + 2, 2);
      if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
    }
    skip = std::min(skip, left);
    in += skip;
    left -= skip;
  }
  return out;
}

// Copies a converted text out, or reports its size, the Windows way.
template <typename Char>
int Deliver(const std::basic_string<Char>& text, Char* out, int outLength) {
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) return 0;
  int needed = static_cast<int>(text.size());
  if (outLength == 0) return needed;
  if (!out || outLength < needed) return 0;
  std::copy(text.begin(), text.end(), out);
  return needed;
}

}  // namespace

bool SetAnsiCodePage(const std::string& name) {
  if (!IsUtf8Name(name)) {
    Iconv to(name, kWideCode), from(kWideCode, name);
    if (!to.ok() || !from.ok()) return false;
  }
  std::lock_guard<std::mutex> lock(g_pageLock);
  g_pageName = name;
  return true;
}

std::string GetAnsiCodePage() {
  std::lock_guard<std::mutex> lock(g_pageLock);
  return g_pageName;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteLength, WCHAR* wide,
                        int wideLength) {
  if (flags != 0 || !multiByte || multiByteLength == 0 || multiByteLength < -1 || wideLength < 0) return 0;
  if (codePage != CP_UTF8 && codePage != CP_ACP) return 0;
  std::string_view text = multiByteLength == -1 ? std::string_view(multiByte, std::strlen(multiByte) + 1)
                                                : std::string_view(multiByte, multiByteLength);
  auto page = ResolvePage(codePage);
  std::u16string converted = page ? DecodePage(*page, text) : Utf16FromUtf8(text);
  return Deliver(converted, wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength, char* multiByte,
                        int multiByteLength, const char* defaultChar, BOOL* usedDefaultChar) {
  if (flags != 0 || !wide || wideLength == 0 || wideLength < -1 || multiByteLength < 0) return 0;
  if (codePage != CP_UTF8 && codePage != CP_ACP) return 0;
  std::u16string_view text = wideLength == -1 ? std::u16string_view(wide, std::char_traits<char16_t>::length(wide) + 1)
                                              : std::u16string_view(wide, wideLength);
  auto page = ResolvePage(codePage);
  std::string converted;
  if (page) {
    bool used = false;
    converted = EncodePage(*page, text, defaultChar ? *defaultChar : '?', used);
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  } else {
    if (defaultChar || usedDefaultChar) return 0;
    converted = Utf8FromUtf16(text);
  }
  return Deliver(converted, multiByte, multiByteLength);
}
