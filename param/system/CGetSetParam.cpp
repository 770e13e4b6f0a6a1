// The block travels whole: {u32 total size, u32 data length, 32-byte name,
// data}. Only its data part goes into a file; an import builds the header
// again from the file.
#include "param/system/CGetSetParam.h"

#include <algorithm>
#include <cstring>

#include "common/LocalFiles.h"
#include "common/TextConv.h"
#include "param/PageRegistry.h"
#include "param/UserWait.h"
#include "platform/Dialogs.h"
#include "sdk/KxNetBackup.h"
#include "sdk/LeBytes.h"

using namespace pf;

namespace {
constexpr size_t kHeader = KXNET_BACKUP_HEADER_SIZE;
constexpr size_t kMaxData = KXNET_BACKUP_DATA_MAX;
constexpr size_t kBlockSize = KXNET_BACKUP_BLOCK_SIZE;
constexpr size_t kNameAt = 8, kNameWidth = 32;

bool TextMember(const Json::Value& obj, const char* key, std::string& out) {
  return TakeText(obj.get(key, Json::Value()), out);
}
}  // namespace

// The block gets its full size once and is only refilled afterwards, so the fixed header offsets
// and the callback's size check hold for the page's lifetime.
CGetSetParam::CGetSetParam() : m_pBackup(kBlockSize, 0) {}

// Each accepted delivery replaces the whole block instead of appending, and the zero fill keeps a
// shorter one from leaving old bytes behind. A rejected delivery leaves m_delivered as it was,
// which is 0 after QueryJson's reset, so the export fails.
void CGetSetParam::ExportDataCallback(const char* data, int length, void* user) {
  if (!data || length <= 0 || !user || static_cast<size_t>(length) > kBlockSize) return;
  auto* page = static_cast<CGetSetParam*>(user);
  std::fill(page->m_pBackup.begin(), page->m_pBackup.end(), 0);
  std::memcpy(page->m_pBackup.data(), data, static_cast<size_t>(length));
  page->m_delivered = static_cast<size_t>(length);
}

uint32_t CGetSetParam::DataLength() const { return le::U32(m_pBackup.data(), m_pBackup.size(), 4); }

// The name in the block comes from the device, so it joins the folder only if it is a plain file
// name. Otherwise the dialog starts at the folder, or at nothing when the folder is too long.
std::u16string CGetSetParam::ProposedPath(const std::string& folder) const {
  const std::string name = le::Text(m_pBackup.data(), m_pBackup.size(), kNameAt, kNameWidth);
  if (IsPlainFileName(name))
    if (std::optional<std::string> path = BuildFilePath(folder, name)) return Utf8ToWide(*path);
  return folder.size() <= kMaxBuiltPathBytes ? Utf8ToWide(folder) : std::u16string();
}

PageAnswer CGetSetParam::QueryJson(const PageCall& call, const Json::Value& request) {
  std::string folder, filter = "Kx Param File (*)||";
  if (!request.isObject() || !TextMember(request, "filePath", folder) || folder.empty()) return PageStatus::Err;
  if (request.isMember("fileType") && !TextMember(request, "fileType", filter)) return PageStatus::Err;
  // Clearing the block and both marks before the export means a failed one leaves nothing that Set
  // could send again.
  std::fill(m_pBackup.begin(), m_pBackup.end(), 0);
  m_delivered = 0;
  m_bBlockValid = false;
  BackupExportParam param{this, &CGetSetParam::ExportDataCallback};
  // Requiring at least a header here keeps the subtraction below from wrapping around.
  if (!KxNetExportBackupNew(call.Login(), &param) || m_delivered < kHeader) return PageStatus::Err;
  // The header's length is the device's word: never beyond what it delivered.
  const size_t length = std::min<size_t>({DataLength(), m_delivered - kHeader, kMaxData});
  // If the header claims 500 data bytes and 300 arrived, the file gets 300 but the block can't be
  // sent again. This is settled before the dialog, so cancelling it leaves a complete block
  // usable.
  m_bBlockValid = length == DataLength();

  DialogRequest dialog;
  dialog.kind = DialogRequest::Kind::SaveFile;
  dialog.title = u"Please input the param file name";
  dialog.filter = Utf8ToWide(filter);
  dialog.initialPath = ProposedPath(folder);
  std::optional<std::u16string> chosen;
  {
    UserWait waiting;
    dialog.cancel = waiting.Stopping();
    chosen = Dialogs().Show(dialog);
  }
  if (!chosen || chosen->empty()) return PageStatus::Err;
  if (!WriteWholeFile(WideToUtf8(*chosen), m_pBackup.data() + kHeader, length)) return PageStatus::Err;
  return PageStatus::Suc;
}

int CGetSetParam::Set(const PageCall& call, const Json::Value& param) {
  std::string path, name;
  if (!param.isObject() || !TextMember(param, "filePath", path) || !TextMember(param, "fileName", name))
    return ParamResultFailed;
  path = Utf8ToAnsi(path);
  name = Utf8ToAnsi(name);
  // An empty path or name sends back the block held from the last export or import, provided it
  // was complete.
  if (path.empty() || name.empty()) return m_bBlockValid ? SendBlock(call) : ParamResultFailed;
  // The block changes only once the file has been read whole.
  FILE* file = OpenAnsiPathForReading(path);
  if (!file) return ParamResultFailed;
  std::optional<size_t> size = OpenFileSize(file);
  std::optional<std::vector<uint8_t>> data;
  // An oversized file is never read; data then stays empty and the call fails after the file is
  // closed, with the old block intact.
  if (size && *size <= kMaxData) data = ReadWholeFile(file, *size);
  std::fclose(file);
  if (!data) return ParamResultFailed;
  std::fill(m_pBackup.begin(), m_pBackup.end(), 0);
  // The first length counts the header and the second only the data, the one DataLength reads.
  le::PutU32(m_pBackup.data(), m_pBackup.size(), 0, static_cast<uint32_t>(data->size() + kHeader));
  le::PutU32(m_pBackup.data(), m_pBackup.size(), 4, static_cast<uint32_t>(data->size()));
  // A shorter name is padded by the zero fill; one of 40 bytes keeps its first 32 and has no
  // closing zero.
  std::memcpy(m_pBackup.data() + kNameAt, name.data(), std::min(name.size(), kNameWidth));
  std::copy(data->begin(), data->end(), m_pBackup.begin() + kHeader);
  // The block counts as valid even if the send fails, so a later call with empty names can retry
  // it.
  m_bBlockValid = true;
  return SendBlock(call);
}

int CGetSetParam::SendBlock(const PageCall& call) {
  // The library gets a copy: what it does with it never reaches the page's block.
  std::vector<uint8_t> copy = m_pBackup;
  return KxNetRemoteParamImportNew(call.Login(), copy.data()) ? ParamResultDone : ParamResultFailed;
}

KX_REGISTER_PAGE(161121, CGetSetParam);
