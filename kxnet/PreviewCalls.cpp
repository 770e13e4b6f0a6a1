// The live-stream calls and their test controls.
#include "kxnet/Handles.h"
#include "kxnet/Preview.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

extern "C" KxHandle KxNetStartPreview(KxHandle login, const PreviewParam* param) {
  const char* call = "KxNetStartPreview";
  TestHooks::Injection injection;
  if (TestHooks::Get().TakeInjection(call, injection)) {
    LogCall(call, 0);
    return injection.result;
  }
  auto connection = Handles::Get().FindConnection(login);
  if (!param || !connection || connection->IsSavePassword() || connection->Stopped()) {
    LogCall(call, 0);
    return 0;
  }
  KxHandle handle = Handles::Get().Reserve();
  auto preview = std::make_shared<Preview>(handle, login, *param, connection);
  Previews::Get().Put(preview);
  LogCall(call, handle, param->Channel, param->StreamType, param->AutoConnect ? "auto" : "");
  preview->Start();
  return handle;
}

extern "C" int KxNetStopPreview(KxHandle login, KxHandle* preview) {
  LogCall("KxNetStopPreview", preview ? *preview : 0, login);
  if (!preview) return 0;
  auto found = Previews::Get().Take(login, *preview);
  if (!found) return 0;
  found->Stop();
  return 1;
}

extern "C" uint64_t KxNetGetPreviewBitRate(KxHandle login, KxHandle preview) {
  auto found = Previews::Get().Find(preview);
  return found && found->Login() == login ? found->BitRate() : 0;
}

namespace {
template <typename F>
int WithPreview(KxHandle preview, F f) {
  auto found = Previews::Get().Find(preview);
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
    if (delivered) *delivered = stats.delivered;
    if (refused) *refused = stats.refused;
  });
}
