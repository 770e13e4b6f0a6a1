// The device's address filter: a switch, a mode and up to 16 rows of eight
// address bytes with a type each, in one 304-byte buffer. The rows and their
// count travel as one codec: the count word says how many rows are shown,
// and a write stores as many rows as it gives and that number as the count.
// The record has room for 16 rows: a device count above that shows 16 rows,
// and a write of more is refused.
#include "param/PageRegistry.h"
#include "sdk/LeBytes.h"

namespace {
namespace KX_FILE_ID {
using namespace pf;

constexpr uint32_t kRows = 16;
// From the count word (offset 4): the rows' addresses, then their types.
constexpr uint32_t kAddressAt = 4;
constexpr uint32_t kRowStride = 16;
constexpr uint32_t kTypeAt = 260;
constexpr uint32_t kRowsWidth = kTypeAt + kRows;

uint32_t ShownRows(const uint8_t* at) {
  const int32_t count = static_cast<int32_t>(le::U32(at, kRowsWidth, 0));
  return count <= 0 ? 0 : count > static_cast<int32_t>(kRows) ? kRows : static_cast<uint32_t>(count);
}

Json::Value ShowCount(const Field&, const uint8_t* at, const FieldCtx&) {
  const int32_t count = static_cast<int32_t>(le::U32(at, 4, 0));
  return Json::Value(count > static_cast<int32_t>(kRows) ? static_cast<int32_t>(kRows) : count);
}

Json::Value ShowRows(const Field&, const uint8_t* at, const FieldCtx&) {
  Json::Value rows(Json::arrayValue);
  for (uint32_t r = 0; r < ShownRows(at); ++r) {
    Json::Value row(Json::objectValue);
    row["Type"] = at[kTypeAt + r];
    Json::Value address(Json::arrayValue);
    for (uint32_t k = 0; k < 8; ++k) address.append(at[kAddressAt + kRowStride * r + k]);
    row["AddressArr"] = std::move(address);
    rows.append(std::move(row));
  }
  return rows;
}

bool TakeByte(const Json::Value& v, uint8_t& out) {
  int64_t n = 0;
  if (!TakeUInt(v, n)) return false;
  out = static_cast<uint8_t>(n);
  return true;
}

bool TakeRows(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isArray()) return false;
  const uint32_t n = v.isArray() ? v.size() : 0;
  if (n > kRows) return false;
  for (Json::ArrayIndex r = 0; r < n; ++r) {
    const Json::Value& row = v[r];
    if (!row.isObject() && !row.isNull()) return false;
    const Json::Value& address = row.isObject() ? row["AddressArr"] : row;
    if (!address.isArray() && !address.isNull()) return false;
    if (!TakeByte(row.isObject() ? row["Type"] : row, at[kTypeAt + r])) return false;
    for (Json::ArrayIndex k = 0; k < 8; ++k) {
      const Json::Value& e = address.isArray() && k < address.size() ? address[k] : Json::Value::nullSingleton();
      if (!TakeByte(e, at[kAddressAt + kRowStride * r + k])) return false;
    }
  }
  le::PutU32(at, kRowsWidth, 0, n);
  return true;
}

constexpr FieldCodec kCountCodec{&ShowCount, nullptr};
constexpr FieldCodec kRowsCodec{&ShowRows, &TakeRows};

constexpr Field kFields[] = {
    U8("FilterEnable", 280).AsUInt(),
    U8("FilterMode", 281).AsUInt(),
    Custom("RowNum", 4, 4, kCountCodec).ReadOnly(),
    Custom("RowsData", 4, kRowsWidth, kRowsCodec),
};

constexpr PageLayout kLayout{.name = "NetFilter",
                             .pageId = 809,
                             .paramType = 809,
                             .form = Form::Buffers,
                             .wholeSize = 304,
                             .wholeFields = kFields,
                             .flags = kNoDefaults};
KX_REGISTER_TABLE(kLayout);
}  // namespace KX_FILE_ID
}  // namespace
