// The page ids a parameter manager serves and the page classes that have
// been built for them. Each page's file registers its class:
//
//   KX_REGISTER_PAGE(838, FloodLight)
//
// and every manager then creates one object of it under that id.
#pragma once
#include <span>
#include <string>
#include <vector>

class CParamBase;

class CPageRegistry {
 public:
  struct Entry {
    int pageId;
    const char* className;
  };
  using Factory = CParamBase* (*)();

  // The fixed table of page ids with the class that serves each.
  static std::span<const Entry> Table();
  // Enters the factory of a page class; false (and nothing entered) when the
  // id is not in the table, names another class, or is taken already.
  static bool Register(int pageId, const char* className, Factory factory);
  // A new page for `pageId`, or null when no class has been built for it.
  static CParamBase* Create(int pageId);
  // Registrations refused, as "id class" texts (a test keeps this empty).
  static std::vector<std::string> Refused();
};

#define KX_REGISTER_PAGE(pageId, Class)                                       \
  static const bool kx_registered_##Class =                                   \
      CPageRegistry::Register(pageId, #Class, []() -> CParamBase* { return new Class(); })
