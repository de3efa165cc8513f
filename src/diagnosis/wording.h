#pragma once
#include <string>

namespace tarvolo {

// How every text writes CPU shares, fractions and durations. C-style formatting: a decimal
// point, no digit grouping, rounding as printf does.
//
// The monitor never hands these a value that is not a number, infinite or beyond the integer
// range, but they stay safe on one: NaN counts as 0, and anything beyond +/-1e15 (infinities
// included) is clamped to +/-1e15, as is the number written (pct(inf) is "1000000000000000%"),
// so the text is always a plain number.

// A share in percent of one core: "2.5 cores" from 95 up, else "40% of a core".
std::string coreText(double x);
// A fraction (1 = 100 %): "46%".
std::string pct(double x);
// A duration in seconds: "1.5 h" from an hour up, else whole minutes "59 min".
std::string dur(double s);

// printf with one real argument, into a string of any length.
std::string format1(const char* pattern, double v);
// x rounded to the nearest integer, halves away from zero, written as a decimal integer.
std::string roundedText(double x);
// x truncated toward zero into an int, with the clamping rule above applied first and the
// result limited to the int range.
int truncated(double x);

} // namespace tarvolo
