// Plain passwords must not linger in memory that is freed or reused.
#pragma once
#include <string.h>  // explicit_bzero

#include <string>

inline void WipeString(std::string& text) {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

inline void WipeBytes(void* bytes, std::size_t size) { explicit_bzero(bytes, size); }
