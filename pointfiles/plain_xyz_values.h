// x y z of a plain line converted from its field masks (plain_fields.h) with the widest vector
// instructions the processor has, chosen once at run time: each number's digits gathered into
// one register in place and combined by multiply-adds, then scaled by the reciprocal of its power
// of ten and corrected by the remainder, in place of a division. Exactly ShortPlainXyz, bit for
// bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pointfiles/plain_fields.h"

namespace lumivex {

// As ShortPlainXyz; reads up to 16 bytes past the first digit of each field.
bool PlainXyzFromFields(const char* line, const TPlainFields& plain, double* values);

// A plain line's first byte and its fields.
struct TPlainLine {
  const char* Begin = nullptr;
  TPlainFields Fields;
};

// x y z of each of `count` lines, as PlainXyzFromFields on each: a batch converted in one call,
// so that the conversions of many lines overlap. `converted[i]` says whether values[i] holds
// the line's x y z.
void PlainXyzOfLines(const TPlainLine* lines, std::size_t count, double (*values)[3],
                     bool* converted);

// The ways of converting, each run only where the processor has its instructions: ShortPlainXyz
// line after line everywhere; AVX2 with FMA, BMI and BMI2.
enum class TXyzConversion : std::uint8_t { Scalar, Avx2 };

bool ConversionRuns(TXyzConversion conversion);

// As PlainXyzOfLines, by the given way, which must run here.
void PlainXyzOfLinesBy(TXyzConversion conversion, const TPlainLine* lines, std::size_t count,
                       double (*values)[3], bool* converted);

}  // namespace lumivex
