#include "param/ParamBase.h"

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

Json::Value PageAnswer::ParamData() && {
  switch (m_status) {
    case PageStatus::Value:
      return std::move(m_value);
    case PageStatus::Err:
      return "err";
    case PageStatus::NoRight:
      return "no_right";
    case PageStatus::Suc:
      return "suc";
  }
  return "err";
}

CParamBase::~CParamBase() = default;

PageAnswer CParamBase::QueryJson(const Json::Value&) { return PageStatus::Err; }
PageAnswer CParamBase::Query(int) { return PageStatus::Err; }
PageAnswer CParamBase::GetJson() { return PageStatus::Err; }
PageAnswer CParamBase::QueryChannel(int) { return PageStatus::Err; }
PageAnswer CParamBase::QueryChannelEx(int) { return PageStatus::Err; }
PageAnswer CParamBase::Search() { return PageStatus::Err; }
int CParamBase::Set(const Json::Value&) { return ParamResultDone; }
int CParamBase::SetChannel(int, const Json::Value&) { return ParamResultDone; }
int CParamBase::SetPassword(const std::string&) { return ParamResultDone; }

KxHandle CParamBase::Login() const { return m_pDevice ? m_pDevice->Login() : 0; }
PageSource CParamBase::CurrentSource() const {
  if (!m_pDevice) return {};
  return {m_pDevice->DeviceId(), m_pDevice->Login()};
}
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
