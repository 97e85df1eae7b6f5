// The numbers of OBJ, XYZ/CSV and ASCII PLY files: an optional sign, digits with an optional
// fraction (at least one digit in all: "5.", ".5"), an optional exponent "e" or "E" with an
// optional sign and at least one digit. No "inf", "nan", hexadecimal, blanks or thousands
// separators.
#pragma once

namespace lumivex {

struct TNumberText {
  const char* End = nullptr;  // just past the number; null when none starts here
  bool Finite = false;        // the value is a finite double (underflow counts as finite)
};

// The number that starts at `p` (it may end before `end`); with `decimalComma`, a "," may stand
// for the point. Decides finiteness without converting, save for values within a factor of ten
// of the largest double.
TNumberText ScanNumber(const char* p, const char* end, bool decimalComma);

// The value of a number ScanNumber accepted at [begin, end), correctly rounded; a decimal comma
// is turned into a point in place. A value below the smallest double is a zero of its sign; one
// above the largest is an infinity.
double ConvertNumber(char* begin, char* end);

}  // namespace lumivex
