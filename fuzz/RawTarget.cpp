// kxfuzz_raw: each input is the text of one command, sent as it is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzPage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzPage& page = FuzzPage::Get();
  page.Send(std::string(reinterpret_cast<const char*>(data), size));
  page.Finish();
  return 0;
}
