// How a simulated device answers remote tests and runs firmware upgrades,
// as its profile scripts them (see RemoteProfile.cpp for the keys).
#pragma once
#include <cstdint>
#include <vector>

namespace kxnet {

// The answer of one test id: `size` bytes (or a null record), sent `times`
// times `everyMs` apart, the first `delayMs` after the start, or before the
// start call returns (`early`), or never. Without a script a test is
// answered at once with 504 zero bytes.
struct RemoteTestScript {
  int testId = 0;
  int result = 1;  // what KxNetRemoteTest answers
  std::vector<uint8_t> answer = std::vector<uint8_t>(504);
  bool nullAnswer = false;
  int delayMs = 0;
  int times = 1;
  int everyMs = 0;
  bool early = false;
  bool never = false;
};

// One progress report: a code with its word, or with a value and a part. The
// library passes code 402 of a channel upgrade as a progress record (value
// at 4, part as a signed byte at 8) whatever the script says, and every other
// report as a word (part << 16 | value for a value and a part).
struct UpgradeStep {
  int code = 0;
  int64_t info = 0;
  bool progress = false;
  int32_t value = 0;
  int8_t part = 0;
};

// Without a script the device reports 390, 402 with 50 and 100, then 391.
struct UpgradeScript {
  std::vector<UpgradeStep> steps{{390}, {402, 50}, {402, 100}, {391}};
  int everyMs = 10;
  int failCode = 393;  // reported alone when the firmware file cannot be read
};

}  // namespace kxnet
