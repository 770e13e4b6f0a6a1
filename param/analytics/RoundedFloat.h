// Detector thresholds are single-precision floats on the device. They are
// shown rounded to four decimals, so the web page sees 0.1235 rather than
// 0.12349999696016312, and taken back as the nearest float, unrounded.
#pragma once
#include "common/Field.h"

// x rounded to a multiple of 0.0001, halves away from zero; NaN stays NaN.
// The nudge after scaling lets a value a hair below a multiple (as floats
// widened to doubles often are) reach it.
double RoundTo4Decimals(double x);

namespace pf {
extern const FieldCodec kRoundedFloat;
// A float at `off`, shown through RoundTo4Decimals, taken as the nearest float.
constexpr Field RoundedF32(const char* key, uint32_t off) { return Custom(key, off, 4, kRoundedFloat); }
}  // namespace pf
