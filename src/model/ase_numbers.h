// Number conversions of the scene reader, fast and exact: each gives bit for
// bit what the C library's own conversion gives for the same text, and stops
// at the same character. Private to src/model.
//
//   parseDouble  strtod: leading white space, sign, decimal or hexadecimal
//                digits, inf and nan; out of range as strtod (HUGE_VAL, or
//                the rounded tiny value)
//   parseFloat   strtof (what scanf's %f converts with)
//   parseLong    strtol in base 10; out of range gives LONG_MIN or LONG_MAX
//
// Each returns the character after the number, or `text` itself when no
// number starts there (the value is then 0). Plain decimal text, the whole of
// what an export file holds, takes a fast path (correctly rounded, as the C
// library is); everything else goes to the C library. Independent of the
// locale: the program never changes LC_NUMERIC, whose "C" form both paths follow.
#pragma once

namespace ase {

const char* parseDouble(const char* text, double& value);
const char* parseFloat(const char* text, float& value);
const char* parseLong(const char* text, long& value);

}  // namespace ase
