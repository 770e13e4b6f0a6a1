// Parameter reads and writes: records by ParamType and channel, delivered
// through the request's callbacks during the call or copied into the
// caller's buffers, and writes of records that carry their own size.
#include <cstring>
#include "kxnet/Handles.h"
#include "kxnet/TestHooks.h"
#include "sdk/KxNet.h"
#include "sdk/LeBytes.h"

using namespace kxnet;

namespace {

const uint32_t kMaxRecord = 1u << 20;
const uint32_t kMaxRecords = 4096;

struct CallInjection {
  bool injected = false;
  TestHooks::Injection value;
  // Records to deliver: all, or as many as a partial injection allows.
  size_t Limit(size_t available) const {
    if (!injected || value.records < 0) return available;
    return available < static_cast<size_t>(value.records) ? available : static_cast<size_t>(value.records);
  }
};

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

int RecordQuery(const char* call, KxHandle login, const ParamQueryRequest* request, bool defaults) {
  // A whole-block page selects by its own block, whose first word is the
  // block's size: that block is no channel mask and may be shorter than one.
  bool blockSelect = request && request->Channels && request->WholeCallback && !request->ItemCallback &&
                     request->Channels->Size == request->WholeSize && request->WholeSize != sizeof(ChannelMask);
  LogCall(call, login, request ? request->ParamType : 0,
          request && request->Channels && !blockSelect ? request->Channels->Mask[0] : 0);
  CallScope scope(login);
  if (!scope) return KXNET_PARAM_FAILED;
  auto link = scope.Link(call);
  CallInjection injection;
  injection.injected = TestHooks::Get().TakeInjection(call, injection.value);
  if (injection.injected && injection.value.records < 0) return injection.value.result;
  if (!link || !request) return KXNET_PARAM_FAILED;

  ParamSelect select;
  if (!ReadMask(blockSelect ? nullptr : request->Channels, select)) return KXNET_PARAM_FAILED;
  select.wholeSize = request->WholeCallback ? request->WholeSize : 0;
  select.itemSize = request->ItemCallback ? request->ItemSize : 0;
  if (select.wholeSize > kMaxRecord || select.itemSize > kMaxRecord || (select.wholeSize == 0 && select.itemSize == 0))
    return KXNET_PARAM_FAILED;
  ParamData data;
  ParamResult result = link->ReadParams(request->ParamType, select, defaults, data);
  if (result != kParamDone) return injection.injected ? injection.value.result : NotDone(result, defaults);
  // Common block first, then the records in channel order.
  if (!data.whole.empty()) request->WholeCallback(data.whole.data(), request->User);
  size_t count = injection.Limit(data.items.size());
  for (size_t i = 0; i < count; ++i) request->ItemCallback(data.items[i].data(), request->User);
  return injection.injected ? injection.value.result : KXNET_PARAM_DONE;
}

int BufferQuery(const char* call, KxHandle login, const ParamQueryExRequest* request, bool defaults) {
  LogCall(call, login, request ? request->ParamType : 0);
  CallScope scope(login);
  if (!scope) return KXNET_PARAM_FAILED;
  auto link = scope.Link(call);
  CallInjection injection;
  injection.injected = TestHooks::Get().TakeInjection(call, injection.value);
  if (injection.injected && injection.value.records < 0) return injection.value.result;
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
  if (result != kParamDone) return injection.injected ? injection.value.result : NotDone(result, true);
  if (!data.whole.empty()) std::memcpy(request->WholeBuffer, data.whole.data(), data.whole.size());
  size_t count = injection.Limit(data.items.size());
  if (count > request->ItemCount) count = request->ItemCount;
  uint8_t* out = static_cast<uint8_t*>(request->ItemBuffer);
  for (size_t i = 0; i < count; ++i) std::memcpy(out + i * request->ItemSize, data.items[i].data(), request->ItemSize);
  return injection.injected ? injection.value.result : KXNET_PARAM_DONE;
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

extern "C" int KxNetQueryParam(KxHandle login, const ParamQueryRequest* request) {
  return RecordQuery("KxNetQueryParam", login, request, false);
}

extern "C" int KxNetQueryDefaultParam(KxHandle login, const ParamQueryRequest* request, int arg) {
  if (arg != KXNET_DEFAULT_QUERY_ARG) {
    LogCall("KxNetQueryDefaultParam", login, request ? request->ParamType : 0);
    return KXNET_PARAM_FAILED;
  }
  return RecordQuery("KxNetQueryDefaultParam", login, request, true);
}

extern "C" int KxNetQueryParamEx(KxHandle login, const ParamQueryExRequest* request) {
  return BufferQuery("KxNetQueryParamEx", login, request, false);
}

extern "C" int KxNetQueryDefaultParamEx(KxHandle login, const ParamQueryExRequest* request, int arg) {
  if (arg != KXNET_DEFAULT_QUERY_ARG) {
    LogCall("KxNetQueryDefaultParamEx", login, request ? request->ParamType : 0);
    return KXNET_PARAM_FAILED;
  }
  return BufferQuery("KxNetQueryDefaultParamEx", login, request, true);
}

extern "C" int KxNetSetParam(KxHandle login, const ParamSetRequest* request) {
  const char* call = "KxNetSetParam";
  LogCall(call, login, request ? request->ParamType : 0, request ? request->Count : 0);
  KxNetTestWrite write;
  write.login = login;
  ParamData data;
  bool wellFormed = request != nullptr;
  if (request) {
    write.paramType = request->ParamType;
    if (request->Whole) wellFormed = TakeRecord(request->Whole, data.whole);
    if (request->Count > kMaxRecords || (request->Count && !request->Items)) wellFormed = false;
    const uint8_t* at = static_cast<const uint8_t*>(request->Items);
    for (uint32_t i = 0; wellFormed && i < request->Count; ++i) {
      Bytes item;
      wellFormed = TakeRecord(at, item);
      if (!wellFormed) break;
      at += item.size();
      data.items.push_back(std::move(item));
    }
    write.whole = data.whole;
    write.items = data.items;
  }
  int result = KXNET_PARAM_FAILED;
  CallScope scope(login);
  if (scope) {
    auto link = scope.Link(call);
    TestHooks::Injection injection;
    if (TestHooks::Get().TakeInjection(call, injection)) result = injection.result;
    else if (link && wellFormed) result = link->WriteParams(request->ParamType, data);
  }
  write.result = result;
  TestHooks::Get().Capture(std::move(write));
  return result;
}

extern "C" int KxNetQueryTemporaryParam(KxHandle login, const TemporaryParamRequest* request) {
  const char* call = "KxNetQueryTemporaryParam";
  LogCall(call, login, request ? request->ParamType : 0);
  CallScope scope(login);
  if (!scope) return KXNET_PARAM_FAILED;
  auto link = scope.Link(call);
  CallInjection injection;
  injection.injected = TestHooks::Get().TakeInjection(call, injection.value);
  if (injection.injected && injection.value.records < 0) return injection.value.result;
  if (!link || !request || !request->ItemCallback || request->ItemSize > kMaxRecord ||
      request->InputSize > kMaxRecord || (request->InputSize && !request->Input))
    return KXNET_PARAM_FAILED;
  const uint8_t* input = static_cast<const uint8_t*>(request->Input);
  Bytes in(input, input + request->InputSize);
  std::vector<Bytes> found;
  ParamResult result = link->ReadTemporary(request->ParamType, in, request->ItemSize, found);
  if (result != kParamDone) return injection.injected ? injection.value.result : result;
  size_t count = injection.Limit(found.size());
  for (size_t i = 0; i < count; ++i) request->ItemCallback(found[i].data(), request->User);
  return injection.injected ? injection.value.result : KXNET_PARAM_DONE;
}
