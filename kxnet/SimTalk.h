// A simulated device's end of a two-way talk: it answers with a 1 kHz tone
// in 40 ms frames of G.711 A-law, at the rate it was last spoken to (8 kHz
// until then), and keeps what it hears for the test API. A device keeps the
// record of its latest talk only.
#pragma once
#include <memory>
#include <string>
#include "kxnet/DeviceModel.h"
#include "sdk/KxNetTest.h"

namespace kxnet {

class SimTalk : public TalkStream {
 public:
  SimTalk(const std::string& address, uint32_t port, const TalkTarget& target);
  void Speak(Bytes& frame) override;
  bool Hear(const uint8_t* frame, size_t length) override;

  struct Record;

 private:
  std::shared_ptr<Record> m_record;
  double m_phase = 0;  // of the tone, in turns; the speaking thread's own
};

// The record of the device's latest talk; false when it had none.
bool FindTalkHeard(const std::string& address, uint32_t port, KxNetTestTalk& out);
void ForgetTalksHeard();

}  // namespace kxnet
