/*
 * Converts rows of bytes between record and JSON and tells the pages how many alarm outputs to
 * show. The counts come from the page behind the field context or, for the variant that reads them
 * now, from the running call.
 */
#include "param/alarm/AlarmLinkage.h"

#include "param/TablePage.h"

using namespace pf;

namespace linkage {
namespace {

// A field without an arg is one row over its whole width; 96 bytes with arg 32 make three rows.
uint32_t RowLength(const Field& f) { return f.arg > 0 ? static_cast<uint32_t>(f.arg) : f.width; }

Json::Value ShowRows(const Field& f, const uint8_t* at, const FieldCtx&) {
  uint32_t row = RowLength(f);
  Json::Value rows(Json::arrayValue);
  for (uint32_t r = 0; r + row <= f.width; r += row) {
    Json::Value one(Json::arrayValue);
    for (uint32_t k = 0; k < row; ++k) one.append(static_cast<Json::Int>(at[r + k]));
    rows.append(std::move(one));
  }
  return rows;
}

// Rows and entries beyond the field's room are not the record's and are cut.
bool TakeRows(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  uint32_t row = RowLength(f);
  // Goes by the record's rows, not the JSON's, so that a list that is too short clears the rest.
  for (uint32_t r = 0; r * row + row <= f.width; ++r) {
    const Json::Value& one = v.isArray() && r < v.size() ? v[r] : Json::Value::nullSingleton();
    if (!one.isNull() && !one.isArray()) return false;
    for (uint32_t k = 0; k < row; ++k) {
      const Json::Value& e = one.isArray() && k < one.size() ? one[k] : Json::Value::nullSingleton();
      int64_t value = 0;
      if (!TakeUInt(e, value)) return false;
      at[r * row + k] = static_cast<uint8_t>(value);
    }
  }
  return true;
}

}  // namespace

const FieldCodec kByteRowsCodec{&ShowRows, &TakeRows};

uint32_t AlarmOutputs(const FieldCtx& ctx) {
  const CTablePage* page = TablePageOf(ctx);
  return page ? page->DeviceInfoShown(kAlarmOutNumAt) : 0;
}

uint32_t AlarmOutputsAboveOne(const FieldCtx& ctx) {
  uint32_t n = AlarmOutputs(ctx);
  // One output counts as none, so its byte is neither shown nor written.
  return n > 1 ? n : 0;
}

uint32_t AlarmOutputsNowAboveOne(const FieldCtx& ctx) {
  // Cached records shown outside a call count as the last answer saw them.
  const PageCall* call = PageCallOf(ctx);
  uint32_t n = call ? call->DeviceInfoU8(kAlarmOutNumAt) : AlarmOutputs(ctx);
  return n > 1 ? n : 0;
}

}  // namespace linkage
