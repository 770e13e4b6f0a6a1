/*
 * Records requests to open something and works out which host path each one means. ShellExecuteW
 * stores a request and then asks the current handler, if there is one, whether it accepts it.
 * g_shellMu guards both the record and the handler. ShellTarget works from a request alone and
 * touches neither.
 */
#include "platform/Shell.h"

#include <deque>
#include <mutex>

#include "platform/Fs.h"
#include "platform/Text.h"

namespace {
constexpr std::size_t kKeptRequests = 256;

std::mutex g_shellMu;
std::deque<ShellRequest> g_requests;
ShellHandler g_handler;

// Folds only A to Z, so the result does not depend on the locale.
std::u16string Lower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::u16string_view LastComponent(std::u16string_view path) {
  auto at = path.find_last_of(u"\\/");
  return at == std::u16string_view::npos ? path : path.substr(at + 1);
}

}  // namespace

// The system picture viewer is started as rundll32 with the viewer library,
// its entry point and the picture.
bool IsPictureRequest(const ShellRequest& r) {
  // The size is tested before any parameter is indexed; ShellTarget also relies on it to read the
  // third one.
  return Lower(LastComponent(r.file)) == u"rundll32.exe" && r.parameters.size() >= 3 &&
         Lower(LastComponent(r.parameters[0])) == u"shimgvw.dll" && Lower(r.parameters[1]) == u"imageview_fullscreen";
}

HINSTANCE ShellExecuteW(HWND owner, const char16_t* verb, const char16_t* file,
                        const std::vector<std::u16string>& parameters, const char16_t* directory, int show) {
  ShellRequest request;
  request.owner = owner;
  request.verb = verb ? verb : u"";
  request.file = file ? file : u"";
  request.parameters = parameters;
  request.directory = directory ? directory : u"";
  request.show = show;
  ShellHandler handler;
  {
    std::lock_guard lock(g_shellMu);
    // Recorded before the handler is asked, so refused requests are kept as well.
    g_requests.push_back(request);
    if (g_requests.size() > kKeptRequests) g_requests.pop_front();
    // The handler is copied and called after the lock is released, so it may call back into these
    // functions without deadlock. A call already under way can still reach a handler that has just
    // been replaced.
    handler = g_handler;
  }
  bool ok = !handler || handler(request);
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(ok ? 42 : 2));
}

ShellHandler SetShellHandler(ShellHandler handler) {
  std::lock_guard lock(g_shellMu);
  std::swap(g_handler, handler);
  return handler;
}

std::vector<ShellRequest> ShellRequests() {
  std::lock_guard lock(g_shellMu);
  return {g_requests.begin(), g_requests.end()};
}

void ClearShellRequests() {
  std::lock_guard lock(g_shellMu);
  g_requests.clear();
}

std::optional<std::string> ShellTarget(const ShellRequest& request) {
  const std::u16string& target = IsPictureRequest(request) ? request.parameters[2] : request.file;
  // Only the drives: no page text names a host path or an option.
  if (!Fs::IsDrivePathW(UpToNul(std::u16string_view(target)))) return std::nullopt;
  auto host = Fs::HostPathW(target);
  // The mapped result must also be an absolute host path, so it cannot begin with a dash and be
  // taken for an option.
  if (!host || host->empty() || (*host)[0] != '/') return std::nullopt;
  return host;
}
