// Number text: how the program writes a float for people to read (slider
// values, the live-variable print-out, the frame rate).
//
// A value is written with `digits` significant digits. With e the power of
// ten of the value's first significant digit (before rounding):
//   -1 <= e <= digits-2   fixed notation, digits-1-e places after the point,
//                         trailing zeros dropped but the point kept
//                         (digits 4: 9.81 -> "9.81", 1 -> "1.", 100 -> "100.")
//   e == digits-1         the whole number, no point (digits 2: 12.3 -> "12")
//   otherwise             one digit, point, digits-1 places without trailing
//                         zeros, 'e', sign, three exponent digits
//                         (digits 4: 0.05 -> "5.e-002"); a rounding carry
//                         moves to the next exponent (9.9996e-5 -> "1.e-004")
// Zero is "0."; a negative value gets a leading '-'. Not a number and the
// infinities are written "nan", "inf" and "-inf".
//
// This is not printf's %g: %g drops the point of whole numbers and writes
// two exponent digits.
#pragma once

// Largest digit count honoured; more are treated as this many (a float
// carries about 7 significant decimal digits, 9 round-trip).
constexpr int kMaxNumberDigits = 9;

// Writes the text of `value` into `out` (capacity `size` bytes, always
// zero-terminated when size > 0; a text that does not fit is cut).
// `digits` below 1 counts as 1. Returns `out`.
char* formatNumber(char* out, int size, float value, int digits);

// Copies `text` (null counts as empty) into out[0..size), cut to fit and
// zero-terminated; nothing happens when size is 0 or less. The number text
// and the menu's labels are cut alike.
void copyCut(char* out, int size, const char* text);
