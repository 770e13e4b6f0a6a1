// Plain passwords must not linger in memory that is freed or reused.
#pragma once
#include <string.h>  // explicit_bzero

#include <string>

inline void WipeString(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

// An empty range may come as a null pointer, which explicit_bzero must not see.
inline void WipeBytes(void* bytes, std::size_t size) {
  if (bytes && size) explicit_bzero(bytes, size);
}
