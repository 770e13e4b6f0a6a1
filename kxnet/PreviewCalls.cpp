// The live-stream calls and their test controls.
#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "kxnet/Preview.h"
#include "kxnet/Tasks.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

// Starts, stops and inspects live previews by handle, working through the shared registry that
// Previews() returns. A start ties a preview to its login's connection and registers it; later
// calls look the handle up there, and stop and bit rate also require the login it was started
// with. The test controls reach a preview by handle alone. Failures come back as 0.
KxHandle kxnet::calls::StartPreview(KxHandle login, const PreviewParam* param) {
  auto connection = Handles::Get().FindConnection(login);
  if (!param || !connection || connection->IsSavePassword() || connection->Stopped()) return 0;
  KxHandle handle = Handles::Get().Reserve();
  auto preview = std::make_shared<Preview>(handle, login, *param, connection);
  // Registered before it starts, so the handle can already be found while Start runs.
  Previews().Put(preview);
  preview->Start();
  return handle;
}

int kxnet::calls::StopPreview(KxHandle login, KxHandle* preview) {
  if (!preview) return 0;
  // Take matches handle and login together, so a wrong login stops nothing and a second stop of
  // the same handle returns 0.
  auto found = Previews().Take(*preview, login);
  if (!found) return 0;
  found->Stop();
  return 1;
}

uint64_t kxnet::calls::GetPreviewBitRate(KxHandle login, KxHandle preview) {
  auto found = Previews().Find(preview);
  return found && found->Login() == login ? found->BitRate() : 0;
}

namespace {
template <typename F>
int WithPreview(KxHandle preview, F f) {
  auto found = Previews().Find(preview);
  if (!found) return 0;
  f(*found);
  return 1;
}
}  // namespace

extern "C" int KxNetTestStallPreview(KxHandle preview, int stalled) {
  return WithPreview(preview, [&](Preview& p) { p.Stall(stalled != 0); });
}
extern "C" int KxNetTestDropPreview(KxHandle preview) {
  return WithPreview(preview, [](Preview& p) { p.Drop(); });
}
extern "C" int KxNetTestRestorePreview(KxHandle preview) {
  return WithPreview(preview, [](Preview& p) { p.Restore(); });
}
extern "C" int KxNetTestPreviewStats(KxHandle preview, int64_t* delivered, int64_t* refused) {
  return WithPreview(preview, [&](Preview& p) {
    PreviewStats stats = p.Stats();
    // Either output pointer may be null when the caller wants just the other count.
    if (delivered) *delivered = stats.delivered;
    if (refused) *refused = stats.refused;
  });
}
