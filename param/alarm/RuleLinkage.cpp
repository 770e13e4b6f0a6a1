/*
 * Converts a rule shape between its eight record bytes and a JSON object. Shown applies the page's
 * rule for negative coordinates and serves both directions: ShowShape answers a read with it, and
 * TakeShape uses it to recognise a shape sent back exactly as shown.
 */
#include "param/alarm/RuleLinkage.h"

#include <algorithm>

#include "sdk/LeBytes.h"

using namespace pf;

namespace rule {
namespace {

constexpr const char* kCoordinates[] = {"x1", "y1", "x2", "y2"};

// The four coordinates as a read shows them.
void Shown(const Field& f, const uint8_t* at, int64_t (&out)[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<int16_t>(le::U16(at, 8, 2 * static_cast<size_t>(i)));
  if (f.arg == kPerCoordinate) {
    for (int64_t& c : out)
      if (c < 0) c = 0;
  } else if (out[0] < 0) {
    for (int64_t& c : out) c = 0;
  }
}

Json::Value ShowShape(const Field& f, const uint8_t* at, const FieldCtx&) {
  int64_t c[4];
  Shown(f, at, c);
  Json::Value shape(Json::objectValue);
  for (int i = 0; i < 4; ++i) shape[kCoordinates[i]] = static_cast<Json::Int>(c[i]);
  return shape;
}

bool TakeShape(const Field& f, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  if (!v.isNull() && !v.isObject()) return false;
  int64_t given[4] = {}, shown[4];
  // All four coordinates are parsed before any byte is stored, so a refused one leaves the
  // record's shape whole.
  for (int i = 0; i < 4; ++i) {
    const Json::Value* c = v.isObject() ? v.find(kCoordinates[i], kCoordinates[i] + 2) : nullptr;
    if (!TakeInt(c ? *c : Json::Value::nullSingleton(), given[i])) return false;
  }
  Shown(f, at, shown);
  // A stored x1 of -5 with y1 7 shows as four zeros; sending those zeros back leaves -5 and 7 in
  // place.
  if (f.arg == kWholeShape && std::equal(given, given + 4, shown)) return true;
  for (int i = 0; i < 4; ++i) le::PutU16(at, 8, 2 * static_cast<size_t>(i), static_cast<uint16_t>(given[i]));
  return true;
}

}  // namespace

const FieldCodec kShapeCodec{&ShowShape, &TakeShape};

}  // namespace rule
