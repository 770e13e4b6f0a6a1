#include "shell/BrowserEmulation.h"

#include <cstdlib>

#include "platform/Registry.h"

namespace {

// The version strings are read into a 64-byte buffer: a longer value does not
// fit with its terminator and the read fails.
constexpr size_t kVersionBuffer = 64;

std::optional<std::string> ReadVersionText(const char* name) {
  auto text = RegGetValue(kBrowserKey, name);
  if (!text || text->size() >= kVersionBuffer) return std::nullopt;
  return text;
}

// The number at the start of a text, as atoi reads it, kept within int.
int LeadingNumber(const std::string& text) {
  long n = std::strtol(text.c_str(), nullptr, 10);
  return n > 0x7fffffffL || n < -0x7fffffffL - 1 ? 0 : static_cast<int>(n);
}

struct Emulation {
  int version;
  unsigned value;
};
constexpr Emulation kEmulations[] = {{8, 8888}, {9, 9999}, {10, 10001}, {11, 11001}};

}  // namespace

int InstalledBrowserVersion() {
  if (!RegKeyExists(kBrowserKey)) return 0;
  if (auto svc = ReadVersionText("svcVersion"); svc && svc->find('.') != std::string::npos) {
    if (int v = LeadingNumber(*svc); v != 0) return v;
  }
  auto version = ReadVersionText("Version");
  if (!version) return 0;
  auto point = version->find('.');
  return point == std::string::npos ? 0 : LeadingNumber(version->substr(0, point));
}

std::optional<unsigned> EmulationFor(int version) {
  for (const auto& e : kEmulations)
    if (e.version == version) return e.value;
  return std::nullopt;
}

void SetBrowserEmulation(const std::string& valueName) {
  auto value = EmulationFor(InstalledBrowserVersion());
  if (!value || !RegKeyExists(kEmulationKey)) return;
  RegSetValue(kEmulationKey, valueName, std::to_string(*value));
}
