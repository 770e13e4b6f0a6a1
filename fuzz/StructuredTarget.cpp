// kxfuzz_structured: each input chooses a few well-formed commands (see
// Commands.cpp) and their values, so that the fuzzer works on the handlers
// rather than on the JSON reader. KX_FUZZ_TRACE=1 prints each command sent,
// for replaying an input into a test; KX_FUZZ_REACH=1 sums up at exit which
// rows and pages the run reached (Reach.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/Json.h"
#include "fuzz/Commands.h"
#include "fuzz/FuzzPage.h"
#include "fuzz/Reach.h"

namespace {
constexpr int kMaxCommands = 4;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ParamMemory memory;
  static const bool trace = std::getenv("KX_FUZZ_TRACE") != nullptr;
  FuzzPage& page = FuzzPage::Get();
  Picker pick(data, size, page.DeviceId());
  for (int i = 0; i < kMaxCommands && !pick.Done(); ++i) {
    std::size_t row = 0;
    const Json::Value made = MakeCommand(pick, memory, &row);
    NoteReached(row, made);
    const std::string command = JsonWrite(made);
    if (trace) std::fprintf(stderr, "kxfuzz: %s%s", command.c_str(), command.ends_with('\n') ? "" : "\n");
    page.Send(command);
  }
  for (const FiredEvent& event : page.Finish()) memory.Remember(event);
  return 0;
}
