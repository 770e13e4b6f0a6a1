/*
 * Converts between a record's four little-endian float bytes and JSON: ShowRounded rounds for
 * display, while TakeFloat stores the float without that rounding.
 */
#include "param/analytics/RoundedFloat.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "sdk/LeBytes.h"

double RoundTo4Decimals(double x) {
  // The sign matters because floor rounds down: -0.00015 scales to about -1, and the nudge takes
  // it to -2, giving -0.0002.
  const double nudge = x < 0 ? -0.0000001 : 0.0000001;
  const double half = 5.0 / std::pow(10.0, 5.0);
  double scale = 1.0;
  for (int i = 0; i < 4; ++i) scale *= 10.0;
  return std::floor((x + half) * scale + nudge) / scale;
}

namespace pf {
namespace {

Json::Value ShowRounded(const Field&, const uint8_t* at, const FieldCtx&) {
  uint32_t bits = le::U32(at, 4, 0);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return Json::Value(RoundTo4Decimals(static_cast<double>(v)));
}

bool TakeFloat(const Field&, const Json::Value& v, uint8_t* at, const FieldCtx&) {
  double d = 0;
  if (!TakeDouble(v, d)) return false;
  // Beyond the float range the nearest float is the infinity of that sign.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The range test precedes the cast, which is undefined for finite values beyond float's range.
  const float x = std::fabs(d) > std::numeric_limits<float>::max() ? (d > 0 ? kInf : -kInf) : static_cast<float>(d);
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return le::PutU32(at, 4, 0, bits);
}

}  // namespace

const FieldCodec kRoundedFloat{&ShowRounded, &TakeFloat};

}  // namespace pf
