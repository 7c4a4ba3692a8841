// Extended precision in software: a 64-bit significand, every operation rounded to the
// nearest value with ties to even, exactly as x87's 80-bit format rounds in its default mode.
// For the compilers whose long double is another format (WebAssembly's is 128 bits wide), so
// that the game's figures come out the same to the bit on every build.
#pragma once

#include <cstdint>

class TSoftExtended {
public:
  constexpr TSoftExtended() = default;
  // Exact: every int and long long has at most 64 significant bits.
  constexpr TSoftExtended(long long AValue) { SetInteger(AValue); }
  constexpr TSoftExtended(int AValue) { SetInteger(AValue); }
  // Exact: a double's 53 significant bits fit. NaN and infinity are not the game's values
  // and read as zero.
  constexpr explicit TSoftExtended(double AValue) {
    const std::uint64_t bits = BitsOf(AValue);
    FNegative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0x7FF)
      return;
    if (biased == 0) { // zero or subnormal
      if (fraction == 0)
        return;
      Normalise(fraction, -1074 + 63);
      return;
    }
    Normalise(fraction | (std::uint64_t(1) << 52), biased - 1075 + 63);
  }

  // Rounded to the nearest double, ties to even (the game's values stay within double's
  // normal range).
  constexpr explicit operator double() const {
    if (FSignificand == 0)
      return FNegative ? -0.0 : 0.0;
    std::uint64_t mantissa = FSignificand >> 11;
    const std::uint64_t rest = FSignificand & 0x7FF;
    int exponent = FExponent;
    if (rest > 0x400 || (rest == 0x400 && (mantissa & 1)))
      ++mantissa;
    if (mantissa >> 53) {
      mantissa >>= 1;
      ++exponent;
    }
    double value = static_cast<double>(mantissa); // exact: 53 bits
    value = Scaled(value, exponent - 52);
    return FNegative ? -value : value;
  }

  friend constexpr TSoftExtended operator-(TSoftExtended A) {
    A.FNegative = !A.FNegative;
    return A;
  }
  friend constexpr TSoftExtended operator+(TSoftExtended A, TSoftExtended B) { return Sum(A, B); }
  friend constexpr TSoftExtended operator-(TSoftExtended A, TSoftExtended B) { return Sum(A, -B); }
  friend constexpr TSoftExtended operator*(TSoftExtended A, TSoftExtended B) {
    TSoftExtended result;
    if (A.FSignificand == 0 || B.FSignificand == 0) {
      result.FNegative = A.FNegative != B.FNegative;
      return result;
    }
    const unsigned __int128 product = static_cast<unsigned __int128>(A.FSignificand) * B.FSignificand;
    // a * 2^(ea - 63) * b * 2^(eb - 63) = (a * b) * 2^((ea + eb + 1) - 127)
    return RoundedFrom(A.FNegative != B.FNegative, product, false, A.FExponent + B.FExponent + 1);
  }
  friend constexpr TSoftExtended operator/(TSoftExtended A, TSoftExtended B) {
    TSoftExtended result;
    result.FNegative = A.FNegative != B.FNegative;
    if (A.FSignificand == 0 || B.FSignificand == 0) // a division by zero is not the game's either
      return result;
    // (a * 2^64) / b lies in (2^63, 2^65): 64 or 65 bits; two more from the remainder, so
    // that the bit below the last one kept is known, and whether anything is left after it.
    const unsigned __int128 numerator = static_cast<unsigned __int128>(A.FSignificand) << 64;
    unsigned __int128 quotient = numerator / B.FSignificand;
    const unsigned __int128 remainder = (numerator % B.FSignificand) << 2;
    quotient = (quotient << 2) | (remainder / B.FSignificand);
    const bool inexact = remainder % B.FSignificand != 0;
    // a / b * 2^(ea - eb) = (quotient << 60) * 2^((ea - eb + 1) - 127), and a little more
    // where the division was inexact.
    return RoundedFrom(result.FNegative, quotient << 60, inexact, A.FExponent - B.FExponent + 1);
  }

  friend constexpr bool operator==(TSoftExtended A, TSoftExtended B) { return Compare(A, B) == 0; }
  friend constexpr bool operator!=(TSoftExtended A, TSoftExtended B) { return Compare(A, B) != 0; }
  friend constexpr bool operator<(TSoftExtended A, TSoftExtended B) { return Compare(A, B) < 0; }
  friend constexpr bool operator<=(TSoftExtended A, TSoftExtended B) { return Compare(A, B) <= 0; }
  friend constexpr bool operator>(TSoftExtended A, TSoftExtended B) { return Compare(A, B) > 0; }
  friend constexpr bool operator>=(TSoftExtended A, TSoftExtended B) { return Compare(A, B) >= 0; }

  // The value with its fraction dropped (toward zero), and rounded to the nearest integer
  // with ties to even; both for values that fit a long long.
  constexpr long long Truncated() const { return Integer(false); }
  constexpr long long Rounded() const { return Integer(true); }

  // The parts as x87 holds them: the sign, the significand with its leading bit, and the
  // exponent of that leading bit (1 for values in [2, 4)); zero has a zero significand.
  constexpr bool Negative() const { return FNegative; }
  constexpr std::uint64_t Significand() const { return FSignificand; }
  constexpr int Exponent() const { return FExponent; }

private:
  bool FNegative = false;
  std::uint64_t FSignificand = 0; // the leading bit set, or zero for zero
  int FExponent = 0;              // the value is FSignificand * 2^(FExponent - 63)

  static constexpr std::uint64_t BitsOf(double AValue) { return __builtin_bit_cast(std::uint64_t, AValue); }

  static constexpr double Scaled(double AValue, int APower) {
    for (; APower > 0; --APower)
      AValue *= 2;
    for (; APower < 0; ++APower)
      AValue /= 2; // exact while the result stays normal
    return AValue;
  }

  static constexpr int LeadingZeros(unsigned __int128 AValue) {
    int zeros = 0;
    for (unsigned __int128 bit = static_cast<unsigned __int128>(1) << 127; bit && !(AValue & bit); bit >>= 1)
      ++zeros;
    return zeros;
  }

  constexpr void SetInteger(long long AValue) {
    FNegative = AValue < 0;
    // The magnitude through unsigned arithmetic, so that the most negative value has one too.
    const std::uint64_t magnitude = FNegative ? ~static_cast<std::uint64_t>(AValue) + 1 : static_cast<std::uint64_t>(AValue);
    if (magnitude != 0)
      Normalise(magnitude, 63);
  }

  // Takes an exact value AValue * 2^(AExponent - 63) that fits in 64 bits.
  constexpr void Normalise(std::uint64_t AValue, int AExponent) {
    int shift = 0;
    while (!(AValue & (std::uint64_t(1) << 63))) {
      AValue <<= 1;
      ++shift;
    }
    FSignificand = AValue;
    FExponent = AExponent - shift;
  }

  // The value AValue * 2^(AExponent - 127) (AValue != 0), with ASticky telling that the
  // exact value lies a little above it, rounded to 64 bits, ties to even.
  static constexpr TSoftExtended RoundedFrom(bool ANegative, unsigned __int128 AValue, bool ASticky, int AExponent) {
    const int zeros = LeadingZeros(AValue);
    AValue <<= zeros;
    AExponent -= zeros;
    std::uint64_t kept = static_cast<std::uint64_t>(AValue >> 64);
    const std::uint64_t below = static_cast<std::uint64_t>(AValue);
    const std::uint64_t half = std::uint64_t(1) << 63;
    // Up when more than half of the last bit kept is left below it; on exactly half, to the
    // even neighbour.
    const bool roundUp = below > half || (below == half && (ASticky || (kept & 1)));
    TSoftExtended result;
    result.FNegative = ANegative;
    if (roundUp) {
      ++kept;
      if (kept == 0) { // carried out of the top: 2^64
        kept = half;
        ++AExponent;
      }
    }
    result.FSignificand = kept;
    result.FExponent = AExponent;
    return result;
  }

  static constexpr TSoftExtended Sum(TSoftExtended A, TSoftExtended B) {
    if (B.FSignificand == 0) {
      if (A.FSignificand == 0) // -0 only where both are
        A.FNegative = A.FNegative && B.FNegative;
      return A;
    }
    if (A.FSignificand == 0)
      return B;
    if (A.FExponent < B.FExponent || (A.FExponent == B.FExponent && A.FSignificand < B.FSignificand)) {
      const TSoftExtended larger = B;
      B = A;
      A = larger;
    }
    // A is the larger in magnitude. Both significands with 64 bits of room below, B moved
    // down to A's exponent; what falls off the bottom only makes it a little larger.
    unsigned __int128 a = static_cast<unsigned __int128>(A.FSignificand) << 63; // one bit of room above
    unsigned __int128 b = static_cast<unsigned __int128>(B.FSignificand) << 63;
    const int distance = A.FExponent - B.FExponent;
    bool sticky = false;
    if (distance >= 127) {
      sticky = true;
      b = 0;
    } else if (distance > 0) {
      sticky = (b & ((static_cast<unsigned __int128>(1) << distance) - 1)) != 0;
      b >>= distance;
    }
    unsigned __int128 total = 0;
    if (A.FNegative == B.FNegative) {
      total = a + b;
    } else {
      // Bits B lost below count as a little more taken away: the difference is a little
      // less than a - b, which the borrow below and the sticky bit together say.
      total = a - b - (sticky ? 1 : 0);
    }
    if (total == 0) {
      TSoftExtended zero;
      return zero; // x - x is +0 when rounding to nearest
    }
    // a held the value A * 2^(A.FExponent - 63) shifted up by 63: its leading bit at 126.
    return RoundedFrom(A.FNegative, total, sticky, A.FExponent + 1);
  }

  static constexpr int Compare(TSoftExtended A, TSoftExtended B) {
    if (A.FSignificand == 0 && B.FSignificand == 0)
      return 0;
    if (A.FNegative != B.FNegative)
      return A.FNegative ? -1 : 1;
    int magnitude = 0;
    if (A.FSignificand == 0)
      magnitude = -1;
    else if (B.FSignificand == 0)
      magnitude = 1;
    else if (A.FExponent != B.FExponent)
      magnitude = A.FExponent < B.FExponent ? -1 : 1;
    else if (A.FSignificand != B.FSignificand)
      magnitude = A.FSignificand < B.FSignificand ? -1 : 1;
    return A.FNegative ? -magnitude : magnitude;
  }

  constexpr long long Integer(bool ARound) const {
    if (FSignificand == 0 || FExponent < -1)
      return 0; // below one half
    std::uint64_t whole = 0;
    bool half = false;
    bool aboveHalf = false;
    if (FExponent >= 63) {
      whole = FSignificand << (FExponent - 63); // the game's values never reach 2^63
    } else {
      const int fractionBits = 63 - FExponent;
      whole = fractionBits >= 64 ? 0 : FSignificand >> fractionBits;
      const std::uint64_t fraction =
          fractionBits >= 64 ? FSignificand : FSignificand & ((std::uint64_t(1) << fractionBits) - 1);
      const std::uint64_t halfBit = fractionBits >= 65 ? 0 : std::uint64_t(1) << (fractionBits - 1);
      half = fraction == halfBit;
      aboveHalf = fraction > halfBit;
    }
    if (ARound && (aboveHalf || (half && (whole & 1))))
      ++whole;
    const long long magnitude = static_cast<long long>(whole);
    return FNegative ? -magnitude : magnitude;
  }
};
