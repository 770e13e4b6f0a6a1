// kxfuzz_seeds STRUCTURED RAW: writes a seed of each target for every row
// of the command table: to STRUCTURED input bytes whose first command is of
// that row, found by trying pseudo-random bytes from a fixed start, and to
// RAW that command's text. Run by fuzz/seeds.py.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/Json.h"
#include "fuzz/Commands.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kxfuzz_seeds STRUCTURED RAW\n");
    return 2;
  }
  const ParamMemory memory;
  std::mt19937 random(50);
  const std::size_t rows = CommandRowCount();
  std::vector<bool> found(rows + 1, false);  // and the teardown
  std::size_t left = found.size();
  for (int tries = 0; left > 0 && tries < 1000000; ++tries) {
    std::vector<std::uint8_t> bytes(96);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    Picker pick(bytes.data(), bytes.size(), 1);
    std::size_t row = 0;
    const Json::Value command = MakeCommand(pick, memory, &row);
    if (found[row]) continue;
    found[row] = true;
    --left;
    const std::string name = "/row-" + std::to_string(row);
    std::ofstream(argv[1] + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(argv[2] + name, std::ios::binary) << JsonWrite(command);
  }
  std::printf("%zu of %zu rows seeded\n", found.size() - left, found.size());
  return left == 0 ? 0 : 1;
}
