#include "param/ParamBase.h"

#include "common/Json.h"
#include "sdk/LeBytes.h"
#include "session/DeviceSession.h"

void SelectSingleChannel(int channel, ChannelMask* mask) {
  mask->Size = sizeof(ChannelMask);
  for (uint32_t& word : mask->Mask) word = 0;
  if (channel >= 0 && channel < 256) mask->Mask[channel / 32] = 1u << (channel % 32);
}

void SelectAllChannels(ChannelMask* mask) {
  mask->Size = sizeof(ChannelMask);
  for (uint32_t& word : mask->Mask) word = 0xFFFFFFFFu;
}

uint32_t ChannelWord(int channel) {
  if (channel >= 0 && channel < 32) return 1u << channel;
  return 0xFFFF0000u + static_cast<uint32_t>(channel);
}

CParamBase::~CParamBase() = default;

std::string CParamBase::QueryJson(std::string) { return "err"; }
std::string CParamBase::Query(int) { return "err"; }
std::string CParamBase::GetJson() { return "err"; }
std::string CParamBase::QueryChannel(int) { return "err"; }
std::string CParamBase::QueryChannelEx(int) { return "err"; }
std::string CParamBase::Search() { return "err"; }
int CParamBase::Set(std::string) { return ParamResultDone; }
int CParamBase::SetChannel(int, std::string) { return ParamResultDone; }
int CParamBase::SetPassword(std::string) { return ParamResultDone; }

std::string CParamBase::Answer(Json::Value value) {
  m_AnswerText = JsonWrite(value);
  m_AnswerValue = std::move(value);
  return m_AnswerText;
}

bool CParamBase::TakeAnswerValue(const std::string& answer, Json::Value& out) {
  bool same = !m_AnswerText.empty() && answer == m_AnswerText;
  if (same) out = std::move(m_AnswerValue);
  m_AnswerText.clear();
  m_AnswerValue = Json::Value();
  return same;
}

KxHandle CParamBase::Login() const { return m_pDevice ? m_pDevice->Login() : 0; }
int CParamBase::DeviceKind() const { return m_pDevice ? m_pDevice->DeviceKind() : 0; }
uint8_t CParamBase::DeviceInfoU8(size_t offset) const {
  if (!m_pDevice) return 0;
  DeviceInfo info = m_pDevice->DeviceInfoCopy();
  return le::U8(info.data(), info.size(), offset);
}
uint32_t CParamBase::DeviceInfoU32(size_t offset) const {
  if (!m_pDevice) return 0;
  DeviceInfo info = m_pDevice->DeviceInfoCopy();
  return le::U32(info.data(), info.size(), offset);
}
