// Extended precision in software, for compilers whose long double is another format
// (WebAssembly's is IEEE's 128-bit one). Included through uExtended.h.
#pragma once

#include "common/uSoftExtended.h"

using TExtended = TSoftExtended;

inline long long Rounded(TExtended AValue) { return AValue.Rounded(); }
inline long long Truncated(TExtended AValue) { return AValue.Truncated(); }
inline double ToDouble(TExtended AValue) { return static_cast<double>(AValue); }
inline TExtendedParts PartsOf(TExtended AValue) {
  return {AValue.Negative(), AValue.Significand(), AValue.Exponent()};
}
