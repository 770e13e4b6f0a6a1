/*
 * Finds loaded libraries by file name and reads the resources they export. A resource handle is
 * simply the address of its bytes, so loading and locking pass it through, and FindResourceW
 * records the size in g_sizes for SizeofResource to look up. A size is therefore known only after
 * the resource has been found.
 */
#include "platform/Resource.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/Text.h"

namespace {
std::mutex g_resourceMu;
std::map<const void*, DWORD> g_sizes;  // resources found, by their bytes

std::string LowerStem(std::string_view name) {
  auto slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  auto dot = name.find_last_of('.');
  // A dot in first place is no extension, so such a name stays whole.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string out(name);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct Search {
  std::string wanted;
  std::string found;
};

int Visit(dl_phdr_info* info, size_t, void* context) {
  auto* s = static_cast<Search*>(context);
  // The main program is usually listed with an empty name and is passed over.
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  std::string stem = LowerStem(info->dlpi_name);
  // The prefix is optional on the wanted side: "kxplatform" and "libkxplatform" both match
  // libkxplatform.so.
  if (stem == s->wanted || stem == "lib" + s->wanted) {
    s->found = info->dlpi_name;
    return 1;
  }
  return 0;
}
}  // namespace

HMODULE GetModuleHandleW(const char16_t* name) {
  if (!name || !*name) return nullptr;
  Search search{LowerStem(Utf8FromUtf16(UpToNul(std::u16string_view(name)))), {}};
  if (search.wanted.empty() || !dl_iterate_phdr(Visit, &search)) return nullptr;
  // RTLD_NOLOAD answers a handle only for a library already in the process, but still adds a
  // reference, which dlclose gives back.
  void* handle = dlopen(search.found.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return nullptr;
  dlclose(handle);  // loaded already, so the handle stays valid
  return reinterpret_cast<HMODULE>(handle);
}

HRSRC FindResourceW(HMODULE module, int id, int type) {
  if (!module) return nullptr;
  using FindFn = const void* (*)(int, int, DWORD*);
  auto find = reinterpret_cast<FindFn>(dlsym(reinterpret_cast<void*>(module), "KxFindResource"));
  if (!find) return nullptr;
  DWORD size = 0;
  // The export takes the type before the id, the reverse of this function's order.
  const void* data = find(type, id, &size);
  if (!data) return nullptr;
  std::lock_guard lock(g_resourceMu);
  g_sizes[data] = size;
  return reinterpret_cast<HRSRC>(const_cast<void*>(data));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) { return module && resource ? resource : nullptr; }

const void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  std::lock_guard lock(g_resourceMu);
  auto it = g_sizes.find(resource);
  return it == g_sizes.end() ? 0 : it->second;
}

BOOL VerQueryValueW(const void* block, const char16_t* subBlock, void** out, UINT* length) {
  if (!block || !subBlock || !out || !length || std::u16string_view(subBlock) != u"\\") return FALSE;
  DWORD signature = 0;
  // Copied out because the block need not be aligned for a DWORD. No block size is passed, so the
  // caller must supply a whole VS_FIXEDFILEINFO.
  std::memcpy(&signature, block, sizeof signature);
  if (signature != VS_FFI_SIGNATURE) return FALSE;
  *out = const_cast<void*>(block);
  *length = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}
