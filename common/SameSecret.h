// Secrets compared in a time that depends on their lengths only, so that the
// time of a wrong guess tells nothing about how much of it was right.
#pragma once
#include <cstddef>
#include <string>

inline bool SameSecret(const char* a, std::size_t aSize, const std::string& b) {
  const std::size_t n = aSize > b.size() ? aSize : b.size();
  unsigned char diff = aSize != b.size() ? 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = i < aSize ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

inline bool SameSecret(const std::string& a, const std::string& b) { return SameSecret(a.data(), a.size(), b); }
