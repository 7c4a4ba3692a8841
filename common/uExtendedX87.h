// Extended precision as the compiler's long double, where that is x87's 80-bit format (x86
// and x86-64 with GCC or Clang, MinGW included). Included through uExtended.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64, "long double must have a 64-bit significand");

using TExtended = long double;

inline long long Rounded(TExtended AValue) { return std::llrint(AValue); }
inline long long Truncated(TExtended AValue) { return static_cast<long long>(std::trunc(AValue)); }
inline double ToDouble(TExtended AValue) { return static_cast<double>(AValue); }

// x87's own parts of the value: its sign, its 64-bit significand and its unbiased exponent.
inline TExtendedParts PartsOf(TExtended AValue) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &AValue, sizeof AValue);
  TExtendedParts parts;
  std::memcpy(&parts.Significand, bytes, 8); // little-endian: the significand, then sign and exponent
  const unsigned signAndExponent = bytes[8] | (bytes[9] << 8);
  parts.Negative = (signAndExponent >> 15) != 0;
  parts.Exponent = parts.Significand == 0 ? 0 : static_cast<int>(signAndExponent & 0x7FFF) - 16383;
  return parts;
}
