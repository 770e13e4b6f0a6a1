// kxfuzz_skim: the dispatcher's two roads on one text, the skim taking texts
// of any length rather than from a megabyte on. Where the skim answers (a
// list longer than its row takes), the parse must give the same answer,
// without its handler; a text the skim leaves alone takes the parse's road
// anyway. Each input is tried as the text itself and as the bytes of a
// command built about the skim's edges (SkimText.h); KX_FUZZ_TRACE=1 prints
// each command built. A disagreement prints the text and both answers and
// aborts, and libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "control/Dispatcher.h"
#include "fuzz/SkimText.h"

namespace {

// An answer on one line, quoted.
std::string Shown(const CString& answer) {
  std::string shown = "'";
  for (const char c : answer.Utf8()) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown + "'";
}

void Compare(const std::string& text, const char* which) {
  const std::optional<CString> skimmed = AnswerOnItsText(text, 0);
  if (!skimmed) return;
  bool handled = false;
  const std::optional<CString> parsed = AnswerByParse(text, [&handled](CommandHandler, const CommandArgs&) {
    handled = true;
    return CString();
  });
  if (!handled && parsed && parsed->str() == skimmed->str()) return;
  const std::string theParse = handled ? "the handler's" : parsed ? Shown(*parsed) : "none (no JSON)";
  std::fprintf(stderr, "kxfuzz_skim: %s (%zu bytes):\n", which, text.size());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fprintf(stderr, "\nkxfuzz_skim: the skim answers %s, the parse %s\n", Shown(*skimmed).c_str(), theParse.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool trace = std::getenv("KX_FUZZ_TRACE") != nullptr;
  Compare(std::string(reinterpret_cast<const char*>(data), size), "the input as the text");
  const std::string built = SkimText(data, size);
  if (trace) std::fprintf(stderr, "kxfuzz_skim: %s\n", built.c_str());
  Compare(built, "the command built from the input");
  return 0;
}
