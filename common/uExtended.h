// Extended precision, the arithmetic the game's figures are worked out in: a 64-bit
// significand, each operation rounded to the nearest value with ties to even. The dialogs'
// width comes from their height in it, and a picture's column and row limits, which for
// some sizes come out one lower than double arithmetic gives ("3000 x 2000: 19, not 20" in
// tst_rules). The build names the header that gives the type TExtended for its compiler
// (ZORVANKA_EXTENDED_HEADER): long double where that is x87's 80-bit format
// (uExtendedX87.h), the program's own software type elsewhere (uExtendedSoft.h). Each
// gives the same three helpers:
//   Rounded(x)    the nearest integer, ties to even
//   Truncated(x)  the fraction dropped, toward zero
//   ToDouble(x)   the nearest double, ties to even
//   PartsOf(x)    the value's parts as x87 holds them, which are the same on every build
#pragma once

#include <cstdint>

// A value's sign, its significand with the leading bit, and the exponent of that bit (0 for
// values in [1, 2)); zero has a zero significand and exponent.
struct TExtendedParts {
  bool Negative = false;
  std::uint64_t Significand = 0;
  int Exponent = 0;
};

#include ZORVANKA_EXTENDED_HEADER
