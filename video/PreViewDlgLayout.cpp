// The grid's layout JSON ("Preview" of the layout command). A key counts
// when it is present and not null; a value of the wrong kind reads as its
// default.
#include <algorithm>

#include "common/JsonRead.h"
#include "common/TextConv.h"
#include "video/PreViewDlg.h"

namespace {

// a << 24 | r << 16 | g << 8 | b, each part cut to 8 bits.
std::uint32_t Argb(const Json::Value& c) {
  auto part = [&](const char* key) { return static_cast<std::uint32_t>(JsonInt(c, key)) & 0xFF; };
  return part("a") << 24 | part("r") << 16 | part("g") << 8 | part("b");
}

std::vector<std::uint32_t> UnsignedList(const Json::Value& list) {
  std::vector<std::uint32_t> out;
  if (!list.isArray()) return out;
  for (const Json::Value& v : list) out.push_back(JsonAsUInt32Floor(v).value_or(0));
  return out;
}

// Default lists are one element per channel; a channel count past the
// panes a grid can hold gets no more elements than those.
constexpr int kMostPanes = 256;

}  // namespace

void CPreViewDlg::LoadLayoutConfig(const Json::Value& l) {
  m_host.SetSpacing(static_cast<std::uint8_t>(JsonUInt(l, "margin", 3)),
                    static_cast<std::uint8_t>(JsonUInt(l, "padding", 10)));
  m_bgColor = RGB(50, 50, 50);
  if (const Json::Value& c = JsonMember(l, "wndBgColor"); c.isObject())
    m_bgColor = RGB(static_cast<int>(JsonUInt(c, "r") & 0xFF), static_cast<int>(JsonUInt(c, "g") & 0xFF),
                    static_cast<int>(JsonUInt(c, "b") & 0xFF));
  m_videoColor = 0xFF000000;
  if (const Json::Value& c = JsonMember(l, "videoColor"); c.isObject()) m_videoColor = Argb(c);
  if (JsonHas(l, "bShowLogo")) m_bShowLogo = JsonBool(l, "bShowLogo");
  if (JsonHas(l, "LoadingPic")) m_loadingPic = JsonString(l, "LoadingPic");
  if (JsonHas(l, "VideoPic")) m_logoPic = JsonString(l, "VideoPic");
  m_channelNum = JsonInt(l, "ChannelNum", 8);
  m_host.SetSixAsGrid(m_channelNum == 6);
  // Panes are counted in 8 bits: 0 (and 256) would leave a grid without
  // panes, so the default stays.
  const unsigned videoNums = JsonUInt(l, "videoNums", 8);
  m_videoNums = videoNums >= 1 && videoNums <= 255 ? static_cast<std::uint8_t>(videoNums) : 8;
  const auto channels = static_cast<size_t>(std::clamp(m_channelNum, 0, kMostPanes));
  m_wireless =
      JsonHas(l, "arrBWirelessCh") ? UnsignedList(l["arrBWirelessCh"]) : std::vector<std::uint32_t>(channels, 0);
  m_autoConn = JsonHas(l, "autoConn") ? UnsignedList(l["autoConn"]) : std::vector<std::uint32_t>(channels, 1);
  if (JsonHas(l, "bShowLoading")) m_bShowLoading = JsonBool(l, "bShowLoading");
  if (JsonHas(l, "bC003053120101")) m_bLetterStyle = JsonBool(l, "bC003053120101");
  m_osdPos = JsonInt(l, "nOsdPos", 0);
  m_selColor = 0xFFFF0000;
  if (const Json::Value& c = JsonMember(l, "selColor"); c.isObject()) m_selColor = Argb(c);
  m_paneBorder = 1;
  // A split mode past the table falls back to the default one.
  const unsigned mode = JsonUInt(l, "showMode", 5);
  SetWindowsPerPage(mode < kSplitModes ? static_cast<int>(mode) : 5);
  m_streamType = static_cast<std::uint8_t>(JsonUInt(l, "StreamType", 1));
  m_host.SetRatio(static_cast<std::uint8_t>(JsonUInt(l, "RatioType", 0)), 0, 0);
  if (JsonHas(l, "bDragable")) m_bDragable = JsonBool(l, "bDragable");
  if (JsonHas(l, "isFishEye")) m_bFishEye = JsonBool(l, "isFishEye");
  if (JsonHas(l, "title")) LoadTitleConfig(l["title"]);
  if (JsonHas(l, "zeroChannel")) m_bZeroChannel = JsonBool(l, "zeroChannel");
  if (JsonHas(l, "bNetview")) m_bNetview = JsonBool(l, "bNetview");
  if (JsonHas(l, "bLogoLimit")) m_bLogoLimit = JsonBool(l, "bLogoLimit");
}

void CPreViewDlg::LoadTitleConfig(const Json::Value& t) {
  m_bTitleShown = JsonBool(t, "visible");
  m_titleHeight = static_cast<int>(std::min(JsonUInt(t, "height"), static_cast<unsigned>(kMostTitleHeight)));
  m_titleColor = 0;
  if (const Json::Value& c = JsonMember(t, "titleColor"); c.isObject()) m_titleColor = Argb(c);
  const Json::Value& names = JsonMember(t, "titlename");
  if (!names.isObject()) return;
  if (auto ch = JsonAsText(JsonMember(names, "CH"))) m_titleText = Utf8ToWide(*ch);
  if (auto idle = JsonAsText(JsonMember(names, "novideo"))) m_idleText = Utf8ToWide(*idle);
}
