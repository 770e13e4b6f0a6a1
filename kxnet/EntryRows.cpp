/*
 * Turns the arguments of public calls into log rows: a handle, two numbers and a string that holds
 * text or raw bytes. The string is copied out of the caller's memory, so a row stays valid after
 * the call returns. A null request still gives a row, with the handle but no data.
 */
#include "kxnet/EntryRows.h"

#include <cstring>
#include "kxnet/Calls.h"
#include "kxnet/RecordIndex.h"
#include "sdk/LeBytes.h"

namespace kxnet::entry {
namespace {
constexpr size_t kLogSearchSize = 24;

// The explicit size keeps zero bytes inside binary data; null gives an empty string whatever the
// size.
std::string Raw(const void* data, size_t size) {
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}
}  // namespace

// The address must not be null, but the user may be: the text then ends in the space after the
// port.
Row LoginRow(KxHandle handle, const char* address, uint32_t port, const char* user, uint32_t autoReconnect) {
  return Row{handle, autoReconnect != 0, 0,
             std::string(address) + ":" + std::to_string(port) + " " + (user ? user : "")};
}

Row SimpleCmdRow(KxHandle login, const SimpleCmdParam* param) {
  if (!param) return Row{login};
  // The size is signed, so it is checked before the cast, where -1 would become a huge length. A
  // bad payload still leaves both command types in the row.
  const bool payloadOk =
      param->DataSize >= 0 && param->DataSize <= calls::kMaxPayload && (param->DataSize == 0 || param->Data);
  return Row{login, param->CmdMainType, param->CmdSubType,
             payloadOk ? Raw(param->Data, static_cast<size_t>(param->DataSize)) : std::string()};
}

Row PtzRow(KxHandle login, uint32_t ptzType, const void* record) {
  const std::string bytes = Raw(record, record ? KXNET_PTZ_RECORD_SIZE : 0);
  return Row{login, ptzType, le::I32(bytes.data(), bytes.size(), 0), bytes};
}

std::string AlarmJsonText(const JsonText* text) {
  return text ? JsonRequestText(text->Text, text->Length) : std::string();
}

std::string JsonRequestText(const char* text, uint32_t length) {
  if (length > static_cast<uint32_t>(calls::kMaxPayload) || (length && !text)) return {};
  return Raw(text, length);
}

Row RecordQueryRow(KxHandle login, const ParamQueryRequest* request) {
  if (!request) return Row{login};
  // A whole-block page selects by its own block, which is no channel mask.
  const bool blockSelect = request->Channels && request->WholeCallback && !request->ItemCallback &&
                           request->Channels->Size == request->WholeSize && request->WholeSize != sizeof(ChannelMask);
  // Only the first mask word is recorded, so channels in later words do not show. Zero also stands
  // for no mask and for a block select.
  return Row{login, request->ParamType, request->Channels && !blockSelect ? request->Channels->Mask[0] : 0};
}

Row LogQueryRow(KxHandle login, const LogQueryParam* param) {
  return Row{login, 0, 0, param ? Raw(param->Query, kLogSearchSize) : std::string()};
}

Row ImportRow(KxHandle login, const void* block) {
  // The block as far as its total size reaches.
  uint32_t total = block ? le::U32(block, KXNET_BACKUP_BLOCK_SIZE, 0) : 0;
  // The total comes from the block itself, so it is capped before it serves as the copy length.
  if (total > KXNET_BACKUP_BLOCK_SIZE) total = KXNET_BACKUP_BLOCK_SIZE;
  return Row{login, total, 0, Raw(block, total)};
}

Row SearchRow(KxHandle login, int64_t arg1, int64_t arg2, const RecordTime& begin, const RecordTime& end, int result) {
  // The times are read only after a search that succeeded.
  if (!result) return Row{login, arg1, arg2};
  return Row{login, arg1, arg2, std::to_string(RecordSeconds(begin)) + "-" + std::to_string(RecordSeconds(end))};
}

Row DownloadRow(KxHandle handle, int channel, int streamType, const char* nameField, size_t width) {
  // A name may fill its whole field with no terminator, so the scan stops at the width.
  return Row{handle, channel, streamType,
             nameField ? std::string(nameField, strnlen(nameField, width)) : std::string()};
}

Row TalkRow(KxHandle handle, KxHandle login, const DualTalkParam* param) {
  if (!param) return Row{handle, login};
  std::string flags;
  // Puts a space only between names: channel and analog without full give "channel analog".
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!flags.empty()) flags += ' ';
    flags += name;
  };
  add(param->ChannelTalk != 0, "channel");
  add(param->FullTalk != 0, "full");
  add(param->AnalogChannelTalk != 0, "analog");
  return Row{handle, login, param->Channel, flags};
}

}  // namespace kxnet::entry
