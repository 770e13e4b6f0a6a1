// The FTP upload page: one 8800-byte block and one 12-byte item record, read
// through the block and item callbacks (the item keeps the last one
// delivered). The block's first word and the item's first nine bytes are the
// device's and go back as delivered; nothing writes a size word here.
#include <cstring>

#include "param/PageRegistry.h"
#include "param/TablePage.h"
#include "param/network/NetRecord.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kType = 549;
constexpr size_t kBlockSize = 8800, kItemSize = 12;

// The upload folder is shown over its 128 bytes but written over the first
// 96 only; the rest is cleared, so that the device never holds a path with
// bytes of an older one appended.
constexpr uint32_t kPathWritten = 96;
Json::Value ShowPath(const Field& f, const uint8_t* at, const FieldCtx&) {
  return Json::Value(le::Text(at, f.width, 0, f.width));
}
bool TakePath(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  std::string text;
  if (!TakeText(v, text)) return false;
  std::memset(at, 0, f.width);
  return le::PutText(at, f.width, 0, kPathWritten, text);
}
constexpr FieldCodec kPathCodec{&ShowPath, &TakePath};

constexpr Field kBlockFields[] = {
    Text("FtpIpAddr", 4, 16),
    Text("FtpLoginName", 20, 64),
    Text("FtpLoginPwd", 84, 64).NoCut(),
    U32("FtpPort", 148).AsBits32(),
    U8("UseFtp", 152),
    U8("VideoSwitch", 153),
    U8("useFtpIpAddr2", 155).ReadOnly(),
    U32("SendFileSize", 156).AsBits32(),
    Custom("FilePath", 160, 128, kPathCodec),
    Text("FtpServer2", 288, 64),
    Text("FtpIpAddr2", 352, 64),
    Text("CertPem", 416, 4096),
    Text("CertPwd", 4512, 64).NoCut(),
    Text("PrivateKey", 4576, 4096).NoCut(),
    Text("PrivateKeyPwd", 8672, 64).NoCut(),
    U8("EncMode", 8736),
    U8("PicResolution", 8737),
    U8("PicQulity", 8738),
    U8("VideoStreamType", 8739),
    U8("EnNormalVideo", 8740),
    U8("MaxPackInterval", 8741),
    U8("NormalVideoSwitch", 8742).Array(32),
    U8("VideoFormat", 8774),
    U8("FileMode", 8775).WhenPresent(),
    Text("FileName", 8776, 16).WhenPresent(),
    U8("PhotoSize", 8792).WhenPresent(),
};

constexpr Field kItemFields[] = {U8("ReqTypeMask", 9)};

template <size_t N>
FieldCtx CtxOf(NetRecord<N>& r) {
  return FieldCtx{nullptr, r.Data(), N};
}

class FTP : public CParamBase {
 public:
  using CParamBase::Set;
  PageAnswer Query(const PageCall& call, int bDefault) override;
  int Set(const PageCall& call, const Json::Value& param) override;

 private:
  static void OnWholeData(const void* data, void* user);
  static void OnItemData(const void* data, void* user);

  NetRecord<kBlockSize> m_FtpRecord;
  NetRecord<kItemSize> m_FtpItem;  // held: an item was delivered
  PageSource m_source;
};

void FTP::OnWholeData(const void* data, void* user) {
  if (data) std::memcpy(static_cast<FTP*>(user)->m_FtpRecord.Data(), data, kBlockSize);
}

void FTP::OnItemData(const void* data, void* user) {
  auto* page = static_cast<FTP*>(user);
  if (!data) return;
  std::memcpy(page->m_FtpItem.Data(), data, kItemSize);
  page->m_FtpItem.held = true;
}

PageAnswer FTP::Query(const PageCall& call, int bDefault) {
  const bool defaults = (bDefault & 0xFF) != 0;
  m_FtpRecord.bytes.fill(0);
  m_FtpItem.bytes.fill(0);
  m_FtpRecord.held = m_FtpItem.held = false;
  ChannelMask mask;
  SelectAllChannels(&mask);
  ParamQueryRequest request{};
  request.ParamType = kType;
  request.Channels = &mask;
  request.WholeSize = kBlockSize;
  request.WholeCallback = &FTP::OnWholeData;
  request.ItemSize = kItemSize;
  request.ItemCallback = &FTP::OnItemData;
  request.User = this;
  const int result = defaults ? KxNetQueryDefaultParam(call.Login(), &request, DEFAULT_QUERY_ARG)
                              : KxNetQueryParam(call.Login(), &request);
  // Only the current read is refused; the defaults read counts 2 as a read.
  if (!defaults && result == KXNET_PARAM_NO_RIGHT) return PageStatus::NoRight;
  if (result == KXNET_PARAM_FAILED) return PageStatus::Err;
  m_FtpRecord.held = true;
  m_source = call.Source();
  Json::Value answer(Json::objectValue);
  ShowFields(kBlockFields, m_FtpRecord.Data(), kBlockSize, CtxOf(m_FtpRecord), answer);
  // Without an item the mask has no place to go: it is not shown.
  if (m_FtpItem.held) ShowFields(kItemFields, m_FtpItem.Data(), kItemSize, CtxOf(m_FtpItem), answer);
  return answer;
}

int FTP::Set(const PageCall& call, const Json::Value& param) {
  if (!param.isObject() || !m_FtpRecord.held || m_source != call.Source()) return ParamResultFailed;
  NetRecord<kBlockSize> block = m_FtpRecord;
  NetRecord<kItemSize> item = m_FtpItem;
  if (!TakeFields(kBlockFields, param, block.Data(), kBlockSize, CtxOf(block))) return ParamResultFailed;
  if (item.held && !TakeFields(kItemFields, param, item.Data(), kItemSize, CtxOf(item))) return ParamResultFailed;
  m_FtpRecord = block;
  m_FtpItem = item;
  ParamSetRequest request{};
  request.ParamType = kType;
  request.Whole = m_FtpRecord.Data();
  request.Items = m_FtpItem.held ? m_FtpItem.Data() : nullptr;
  request.Count = m_FtpItem.held ? 1 : 0;
  return ParamSetResult(KxNetSetParam(call.Login(), &request));
}

KX_REGISTER_PAGE(549, FTP);
}  // namespace KX_FILE_ID
}  // namespace
