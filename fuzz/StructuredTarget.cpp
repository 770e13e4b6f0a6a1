// kxfuzz_structured: each input chooses a few well-formed commands (see
// Commands.cpp) and their values, so that the fuzzer works on the handlers
// rather than on the JSON reader.
#include <cstddef>
#include <cstdint>

#include "common/Json.h"
#include "fuzz/Commands.h"
#include "fuzz/FuzzPage.h"

namespace {
constexpr int kMaxCommands = 4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ParamMemory memory;
  FuzzPage& page = FuzzPage::Get();
  Picker pick(data, size, page.DeviceId());
  for (int i = 0; i < kMaxCommands && !pick.Done(); ++i) page.Send(JsonWrite(MakeCommand(pick, memory)));
  for (const FiredEvent& event : page.Finish()) memory.Remember(event);
  return 0;
}
