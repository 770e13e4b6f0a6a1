/*
 * Holds the shared parts under the parameter pages: the channel selections, the conversion of an
 * answer to JSON or text, and the answers of operations a page does not override. The two
 * ParamData calls consume the answer, so each answer is converted once.
 */
#include "param/ParamBase.h"

#include "common/Json.h"

void SelectSingleChannel(int channel, ChannelMask* mask) {
  mask->Size = sizeof(ChannelMask);
  for (uint32_t& word : mask->Mask) word = 0;
  // Channel 37, for example, sets bit 5 of word 1.
  if (channel >= 0 && channel < 256) mask->Mask[channel / 32] = 1u << (channel % 32);
}

void SelectAllChannels(ChannelMask* mask) {
  mask->Size = sizeof(ChannelMask);
  for (uint32_t& word : mask->Mask) word = 0xFFFFFFFFu;
}

uint32_t ChannelWord(int channel) {
  if (channel >= 0 && channel < 32) return 1u << channel;
  // Channel 40 gives 0xFFFF0028.
  return 0xFFFF0000u + static_cast<uint32_t>(channel);
}

// The status stays Value but the JSON value stays null: Value() does not show the text, which only
// the ParamData calls read.
PageAnswer PageAnswer::Written(std::string text) {
  PageAnswer answer(Json::Value{});
  answer.m_written = true;
  answer.m_text = std::move(text);
  return answer;
}

// A written value is moved out without being parsed. Everything else goes through ParamData and
// the writer, so Err becomes the word err in quotes.
std::string PageAnswer::ParamDataText() && {
  if (m_status == PageStatus::Value && m_written) return std::move(m_text);
  std::string text = JsonWrite(std::move(*this).ParamData());
  text.pop_back();  // the writer's line feed
  return text;
}

Json::Value PageAnswer::ParamData() && {
  switch (m_status) {
    case PageStatus::Value:
      if (m_written) JsonParse(m_text, m_value);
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

PageAnswer CParamBase::QueryJson(const PageCall&, const Json::Value&) { return PageStatus::Err; }
PageAnswer CParamBase::Query(const PageCall&, int) { return PageStatus::Err; }
PageAnswer CParamBase::QueryForEvent(const PageCall& call) { return Query(call, 0); }
PageAnswer CParamBase::GetJson(const PageCall&) { return PageStatus::Err; }
PageAnswer CParamBase::QueryChannel(const PageCall&, int) { return PageStatus::Err; }
PageAnswer CParamBase::QueryChannelEx(const PageCall&, int) { return PageStatus::Err; }
PageAnswer CParamBase::Search(const PageCall&) { return PageStatus::Err; }
int CParamBase::Set(const PageCall&, const Json::Value&) { return ParamResultDone; }
int CParamBase::SetChannel(const PageCall&, int, const Json::Value&) { return ParamResultDone; }
int CParamBase::SetPassword(const PageCall&, const std::string&) { return ParamResultDone; }
