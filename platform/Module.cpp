/*
 * Loads shared libraries through dlopen and counts the loads of each handle, so that DllMain is
 * told of the first load and the last release. LoadLibraryW converts its path and hands it to
 * LoadLibraryUtf8, which fills g_loaded; FreeLibrary counts the entry down and removes it at zero.
 * The table and the search folder share one lock, which stays held while DllMain runs.
 */
#include "platform/Module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/Text.h"

namespace {
using DllMainFn = BOOL (*)(HINSTANCE, DWORD, void*);

struct Loaded {
  void* handle;
  int count;
};
// Recursive because DllMain is called under it: a library that loads or frees another one from
// there re-enters on the same thread.
std::recursive_mutex g_moduleMu;
std::map<void*, Loaded> g_loaded;  // keyed by dlopen handle
std::u16string g_dllDirectory;
}  // namespace

HMODULE LoadLibraryUtf8(const std::string& path) {
  std::lock_guard lock(g_moduleMu);
  std::string resolved = path;
  // A path with a slash, or a name not found in the folder, goes to dlopen as given.
  if (path.find('/') == std::string::npos && !g_dllDirectory.empty()) {
    auto candidate = std::filesystem::path(Utf8FromUtf16(g_dllDirectory)) / path;
    if (std::filesystem::exists(candidate)) resolved = candidate.string();
  }
  void* h = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) return nullptr;
  auto it = g_loaded.find(h);
  if (it != g_loaded.end()) {
    ++it->second.count;
    dlclose(h);  // keep one dlopen reference per loaded entry
    return reinterpret_cast<HMODULE>(h);
  }
  g_loaded[h] = Loaded{h, 1};
  if (auto dllMain = reinterpret_cast<DllMainFn>(dlsym(h, "DllMain"))) {
    if (!dllMain(reinterpret_cast<HINSTANCE>(h), DLL_PROCESS_ATTACH, nullptr)) {
      g_loaded.erase(h);
      dlclose(h);
      return nullptr;
    }
  }
  return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibraryW(const char16_t* path) { return path ? LoadLibraryUtf8(Utf8FromUtf16(path)) : nullptr; }

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard lock(g_moduleMu);
  void* h = reinterpret_cast<void*>(module);
  auto it = g_loaded.find(h);
  if (it == g_loaded.end()) return FALSE;
  // After two loads the first call stops here with a count of 1; the second reaches 0 and
  // detaches.
  if (--it->second.count > 0) return TRUE;
  g_loaded.erase(it);
  if (auto dllMain = reinterpret_cast<DllMainFn>(dlsym(h, "DllMain")))
    dllMain(reinterpret_cast<HINSTANCE>(h), DLL_PROCESS_DETACH, nullptr);
  // Closed after the detach call, since DllMain's code lies in this library.
  dlclose(h);
  return TRUE;
}

void* GetProcAddress(HMODULE module, const char* name) {
  return module ? dlsym(reinterpret_cast<void*>(module), name) : nullptr;
}

std::string ModulePathOfAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  std::error_code ec;
  auto abs = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : abs.string();
}

BOOL SetDllDirectoryW(const char16_t* folder) {
  std::lock_guard lock(g_moduleMu);
  g_dllDirectory = folder ? folder : u"";
  return TRUE;
}

std::u16string GetDllDirectory() {
  std::lock_guard lock(g_moduleMu);
  return g_dllDirectory;
}
