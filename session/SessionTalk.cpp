// Two-way talk of a session: a talk player plays the device's sound and
// captures the microphone, a network talk stream carries both.
#include "sdk/KxPlay.h"
#include "session/DeviceSession.h"
#include "session/TalkTarget.h"

namespace {
// TalkAudioFormat: rate, 16 bits, format 3 (G.711 A-law frames).
constexpr std::uint32_t kTalkFormatAlaw = 3;
}  // namespace

int CDeviceSession::StartTalk(int channel, int fullTalk, int deviceTalk) {
  std::lock_guard<std::mutex> lock(m_csTalk);
  if (m_hTalkPlayer.load() != 0) return 0;
  const DeviceInfo info = DeviceInfoCopy();
  // A negative channel fails as a start the device refused, before the
  // device is asked.
  if (!TalkChannelAllowed(channel, deviceTalk)) return -1;
  const KxPlayer player = KxPlayCreatePlayInstance(KXPLAY_TALK);
  // Without a player there is nothing to talk through: the device is not asked.
  if (player == 0) return -1;
  m_hTalkPlayer = player;

  const TalkTarget target = ChooseTalkTarget(info.data(), info.size(), DeviceKind(), channel, fullTalk, deviceTalk);
  DualTalkParam request{};
  request.AudioCallback = &TalkAudioCallback;
  request.User = this;
  request.ChannelTalk = target.channelTalk ? 1 : 0;
  request.FullTalk = target.fullTalk ? 1 : 0;
  request.AnalogChannelTalk = target.analogChannelTalk ? 1 : 0;
  request.Channel = target.channel;
  const KxHandle talk = KxNetStartDualtalk(Login(), &request);
  if (talk == 0) {
    KxPlayStopDualTalk(player);
    KxPlayDestroyPlayInstance(player);
    m_hTalkPlayer = 0;
    return -1;
  }
  m_hTalk = talk;

  const std::uint32_t format[5] = {static_cast<std::uint32_t>(target.sampleRate), 16, kTalkFormatAlaw, 0, 0};
  KxPlayStartDualTalk(player, format);
  KxPlayRegisterSetDualCallback(player, &MicAudioCallback, this);
  m_bTalking = 1;
  return 0;
}

void CDeviceSession::StopTalk() {
  std::lock_guard<std::mutex> lock(m_csTalk);
  KxHandle talk = m_hTalk.load();
  const KxPlayer player = m_hTalkPlayer.load();
  if (!m_bTalking || player == 0 || talk == 0) return;
  // The network stream first: once it is stopped no device sound reaches
  // the player. The handle is cleared at once, so a microphone frame still
  // on its way sends nowhere.
  KxNetStopDualtalk(&talk);
  m_hTalk = 0;
  KxPlayStopDualTalk(player);
  KxPlayDestroyPlayInstance(player);
  m_hTalkPlayer = 0;
  m_bTalking = 0;
}

void CDeviceSession::SetTalkVolume(int volume) {
  std::lock_guard<std::mutex> lock(m_csTalk);
  const KxPlayer player = m_hTalkPlayer.load();
  if (player != 0) KxPlaySetPlayVolume_s(player, volume);
}

bool CDeviceSession::Talking() const {
  std::lock_guard<std::mutex> lock(m_csTalk);
  return m_bTalking != 0;
}

void TalkAudioCallback(const void* frame, int length, void* user) {
  auto* session = static_cast<CDeviceSession*>(user);
  if (session) KxPlayInputNetFrame(session->TalkPlayer(), frame, length);
}

int MicAudioCallback(const void* first, int second, void* user) {
  auto* session = static_cast<CDeviceSession*>(user);
  if (session) KxNetSendDualtalkData(session->TalkHandle(), second, first);
  return 1;
}
