// The fields of a line of an XYZ, CSV or TXT file, one after the other: a line holding ";" (also
// past the buffer's end) is cut at each ";", blanks and tabs around a field ignored, and the empty
// field a closing ";" leaves is none; any other line is cut at runs of blanks, tabs and commas.
// Only whole fields come out: on a line longer than the buffer, the field that the buffer's end
// cuts and every field after it are not seen.
#pragma once

#include <cstddef>

#include "files/line_scanner.h"
#include "pointfiles/numbers.h"

namespace lumivex {

struct TTextField {
  char* Begin = nullptr;
  char* End = nullptr;
};

// Every scan below stops at a line's End without looking at it where it looks for a blank or a
// separator: the byte there (CR, LF or NUL) is neither.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsXyzSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

inline char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

inline char* SkipXyzSeparators(char* p) {
  while (IsXyzSeparator(*p)) ++p;
  return p;
}

inline bool HasSemicolon(const TLine& line, char* from) {
  return line.RestHasSemicolon || FindByte(from, line.End, ';') != line.End;
}

class TTextFields {
 public:
  explicit TTextFields(const TLine& line)
      : Line(line), Pos(line.Begin), Semicolons(HasSemicolon(line, line.Begin)) {}

  // The next field; false when no whole field is left.
  bool Next(TTextField& field) { return Semicolons ? NextAtSemicolon(field) : NextAtBlanks(field); }

  // The next field as Next gives it, read as a number first: most fields are one, and the scan
  // of the number then finds the field's end. `number` is the field's number as ScanNumber reads
  // it (a decimal comma on a ";" line), its End null when the field is anything else.
  bool NextValue(TTextField& field, TNumberText& number) {
    return Semicolons ? NextValueAtSemicolon(field, number) : NextValueAtBlanks(field, number);
  }

 private:
  bool NextValueAtBlanks(TTextField& field, TNumberText& number) {
    char* const begin = SkipXyzSeparators(Pos);
    if (begin == Line.End) return false;
    number = ScanNumber(begin, false);
    char* end = const_cast<char*>(number.End);
    if (end != nullptr && end != Line.End && IsXyzSeparator(*end)) {
      field = {begin, end};
      Pos = end;
      return true;
    }
    if (end == nullptr) end = begin;
    while (end != Line.End && !IsXyzSeparator(*end)) ++end;
    if (end == Line.End && Line.Truncated) return false;
    field = {begin, end};
    Pos = end;
    if (number.End != end) number.End = nullptr;
    return true;
  }

  bool NextValueAtSemicolon(TTextField& field, TNumberText& number) {
    if (Pos == nullptr) return false;
    char* const begin = SkipBlanks(Pos);
    number = ScanNumber(begin, true);
    if (number.End != nullptr) {
      char* const end = const_cast<char*>(number.End);
      char* const after = SkipBlanks(end);
      if (*after == ';' && after != Line.End) {
        field = {begin, end};
        Pos = after + 1;
        return true;
      }
    }
    if (!NextAtSemicolon(field)) return false;
    if (number.End != field.End) number.End = nullptr;
    return true;
  }

  bool NextAtBlanks(TTextField& field) {
    char* const begin = SkipXyzSeparators(Pos);
    if (begin == Line.End) return false;
    char* end = begin;
    while (end != Line.End && !IsXyzSeparator(*end)) ++end;
    if (end == Line.End && Line.Truncated) return false;
    field = {begin, end};
    Pos = end;
    return true;
  }

  bool NextAtSemicolon(TTextField& field) {
    if (Pos == nullptr) return false;
    char* const cut = FindByte(Pos, Line.End, ';');
    char* const begin = SkipBlanks(Pos);
    if (cut == Line.End) {
      if (Line.Truncated || begin == Line.End) return false;
      Pos = nullptr;  // that was the last field
    } else {
      Pos = cut + 1;
    }
    char* end = cut;
    while (end > begin && IsBlank(end[-1])) --end;
    field = {begin, end};
    return true;
  }

  const TLine& Line;
  char* Pos;  // where the next field's search starts; null past the last field
  bool Semicolons;
};

// The number of whole fields of a line.
inline std::size_t CountTextFields(const TLine& line) {
  TTextFields fields(line);
  TTextField field;
  std::size_t count = 0;
  while (fields.Next(field)) ++count;
  return count;
}

}  // namespace lumivex
