// The two-way talk calls and their test control.
#include "kxnet/Handles.h"
#include "kxnet/Tasks.h"
#include "kxnet/SimTalk.h"
#include "kxnet/Talk.h"
#include "kxnet/Calls.h"
#include "sdk/KxNet.h"
#include "sdk/KxNetTest.h"

using namespace kxnet;

namespace {
// The largest frame a talk takes: 40 ms at 16 kHz with room to spare.
const int kMaxTalkFrame = 64 * 1024;

}  // namespace

KxHandle kxnet::calls::StartDualtalk(KxHandle login, const DualTalkParam* param) {
  CallScope scope(login);
  std::shared_ptr<DeviceLink> link = scope.Link();
  std::unique_ptr<TalkStream> stream;
  if (param && link) {
    TalkTarget target;
    target.channelTalk = param->ChannelTalk != 0;
    target.fullTalk = param->FullTalk != 0;
    target.analogTalk = param->AnalogChannelTalk != 0;
    target.channel = static_cast<int>(param->Channel);
    stream = link->OpenTalk(target);
  }
  // A stream is opened only if param and link were non-null, so *param can be read below, and a
  // failed open reserves no handle.
  if (!stream) return 0;
  KxHandle handle = Handles::Get().Reserve();
  auto talk = std::make_shared<Talk>(handle, login, *param, Handles::Get().FindConnection(login), std::move(link),
                                     std::move(stream));
  Talks().Put(talk);
  // The first tick is due at once, so AudioCallback may run before the caller has the handle.
  talk->Start();
  return handle;
}

int kxnet::calls::SendDualtalkData(KxHandle talk, int length, const void* frame) {
  if (!frame || length <= 0 || length > kMaxTalkFrame) return 0;
  auto found = Talks().Find(talk);
  return found && found->Send(static_cast<const uint8_t*>(frame), static_cast<size_t>(length)) ? 1 : 0;
}

int kxnet::calls::StopDualtalk(KxHandle* talk) {
  if (!talk) return 0;
  auto found = Talks().Take(*talk);
  if (!found) return 0;
  // Waits for a running callback. Called from within AudioCallback it returns at once: the tick's
  // own reference keeps the talk alive until Tick ends, and its next PostAt is refused.
  found->Stop();
  return 1;
}

bool KxNetTestTalkHeard(const std::string& address, int port, KxNetTestTalk& out) {
  // A negative port is refused before the cast, which would turn -1 into 4294967295.
  return port >= 0 && FindTalkHeard(address, static_cast<uint32_t>(port), out);
}
