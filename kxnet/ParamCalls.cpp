// Parameter reads and writes: records by ParamType and channel, delivered
// through the request's callbacks during the call or copied into the
// caller's buffers, and writes of records that carry their own size.
#include <cstring>
#include "kxnet/Calls.h"
#include "kxnet/Handles.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {

const uint32_t kMaxRecord = 1u << 20;
const uint32_t kMaxRecords = 4096;

// What a call answers for a read the device did not do. The default and
// buffer queries have no refusal answer: any non-zero result is success to
// their callers, so a refusal answers 0 there.
int NotDone(ParamResult result, bool refusalIsFailure) {
  if (result == kParamNoRight && refusalIsFailure) return KXNET_PARAM_FAILED;
  return result;
}

bool ReadMask(const ChannelMask* mask, ParamSelect& select) {
  select.allChannels = mask == nullptr;
  if (!mask) return true;
  if (mask->Size != sizeof(ChannelMask)) return false;
  for (int i = 0; i < 8; ++i) select.mask[i] = mask->Mask[i];
  return true;
}

int RecordQuery(KxHandle login, const ParamQueryRequest* request, bool defaults) {
  CallScope scope(login);
  auto link = scope.Link();
  if (!link || !request) return KXNET_PARAM_FAILED;
  // A whole-block page selects by its own block, whose first word is the
  // block's size: that block is no channel mask and may be shorter than one.
  bool blockSelect = request->Channels && request->WholeCallback && !request->ItemCallback &&
                     request->Channels->Size == request->WholeSize && request->WholeSize != sizeof(ChannelMask);
  ParamSelect select;
  if (!ReadMask(blockSelect ? nullptr : request->Channels, select)) return KXNET_PARAM_FAILED;
  select.wholeSize = request->WholeCallback ? request->WholeSize : 0;
  select.itemSize = request->ItemCallback ? request->ItemSize : 0;
  if (select.wholeSize > kMaxRecord || select.itemSize > kMaxRecord || (select.wholeSize == 0 && select.itemSize == 0))
    return KXNET_PARAM_FAILED;
  ParamData data;
  ParamResult result = link->ReadParams(request->ParamType, select, defaults, data);
  if (result != kParamDone) return NotDone(result, defaults);
  // Common block first, then the records in channel order.
  if (!data.whole.empty()) request->WholeCallback(data.whole.data(), request->User);
  for (const Bytes& item : data.items) request->ItemCallback(item.data(), request->User);
  return KXNET_PARAM_DONE;
}

int BufferQuery(KxHandle login, const ParamQueryExRequest* request, bool defaults) {
  CallScope scope(login);
  auto link = scope.Link();
  if (!link || !request) return KXNET_PARAM_FAILED;
  ParamSelect select;
  if (!ReadMask(static_cast<const ChannelMask*>(request->Channels), select)) return KXNET_PARAM_FAILED;
  select.wholeSize = request->WholeBuffer ? request->WholeSize : 0;
  select.itemSize = request->ItemBuffer && request->ItemCount ? request->ItemSize : 0;
  if (select.wholeSize > kMaxRecord || select.itemSize > kMaxRecord || request->ItemCount > kMaxRecords ||
      (select.wholeSize == 0 && select.itemSize == 0))
    return KXNET_PARAM_FAILED;
  ParamData data;
  ParamResult result = link->ReadParams(request->ParamType, select, defaults, data);
  if (result != kParamDone) return NotDone(result, true);
  if (!data.whole.empty()) std::memcpy(request->WholeBuffer, data.whole.data(), data.whole.size());
  size_t count = std::min<size_t>(data.items.size(), request->ItemCount);
  uint8_t* out = static_cast<uint8_t*>(request->ItemBuffer);
  for (size_t i = 0; i < count; ++i) std::memcpy(out + i * request->ItemSize, data.items[i].data(), request->ItemSize);
  return KXNET_PARAM_DONE;
}

// A record that starts with its own size; false when the size is implausible.
bool TakeRecord(const void* at, Bytes& out) {
  uint32_t size = le::U32(at, 4, 0);
  if (size < 4 || size > kMaxRecord) return false;
  const uint8_t* p = static_cast<const uint8_t*>(at);
  out.assign(p, p + size);
  return true;
}

}  // namespace

int kxnet::calls::QueryParam(KxHandle login, const ParamQueryRequest* request) {
  return RecordQuery(login, request, false);
}

int kxnet::calls::QueryDefaultParam(KxHandle login, const ParamQueryRequest* request, int arg) {
  return arg == KXNET_DEFAULT_QUERY_ARG ? RecordQuery(login, request, true) : KXNET_PARAM_FAILED;
}

int kxnet::calls::QueryParamEx(KxHandle login, const ParamQueryExRequest* request) {
  return BufferQuery(login, request, false);
}

int kxnet::calls::QueryDefaultParamEx(KxHandle login, const ParamQueryExRequest* request, int arg) {
  return arg == KXNET_DEFAULT_QUERY_ARG ? BufferQuery(login, request, true) : KXNET_PARAM_FAILED;
}

bool kxnet::calls::WriteRecords(const ParamSetRequest& request, ParamData& out) {
  if (request.Whole && !TakeRecord(request.Whole, out.whole)) return false;
  if (request.Count > kMaxRecords || (request.Count && !request.Items)) return false;
  const uint8_t* at = static_cast<const uint8_t*>(request.Items);
  for (uint32_t i = 0; i < request.Count; ++i) {
    Bytes item;
    if (!TakeRecord(at, item)) return false;
    at += item.size();
    out.items.push_back(std::move(item));
  }
  return true;
}

int kxnet::calls::SetParam(KxHandle login, const ParamSetRequest* request) {
  ParamData data;
  if (!request || !WriteRecords(*request, data)) return KXNET_PARAM_FAILED;
  CallScope scope(login);
  auto link = scope.Link();
  return link ? static_cast<int>(link->WriteParams(request->ParamType, data)) : KXNET_PARAM_FAILED;
}

int kxnet::calls::QueryTemporaryParam(KxHandle login, const TemporaryParamRequest* request) {
  CallScope scope(login);
  auto link = scope.Link();
  if (!link || !request || !request->ItemCallback || request->ItemSize > kMaxRecord ||
      request->InputSize > kMaxRecord || (request->InputSize && !request->Input))
    return KXNET_PARAM_FAILED;
  const uint8_t* input = static_cast<const uint8_t*>(request->Input);
  Bytes in(input, input + request->InputSize);
  std::vector<Bytes> found;
  ParamResult result = link->ReadTemporary(request->ParamType, in, request->ItemSize, found);
  if (result != kParamDone) return result;
  for (const Bytes& item : found) request->ItemCallback(item.data(), request->User);
  return KXNET_PARAM_DONE;
}
