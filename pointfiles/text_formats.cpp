#include "pointfiles/text_formats.h"

#include <cstring>
#include <string_view>

#include "objfile/vertex_line.h"
#include "pointfiles/numbers.h"

namespace lumivex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsXyzSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

char* SkipBlanks(char* p, char* end) {
  while (p != end && IsBlank(*p)) ++p;
  return p;
}

char* SkipXyzSeparators(char* p, char* end) {
  while (p != end && IsXyzSeparator(*p)) ++p;
  return p;
}

char* Find(char* from, char* end, char c) {
  void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<char*>(found) : end;
}

// Three numbers, each followed by a separator or the end of the line; the last one must end
// inside a truncated line's start, so that it is whole. Returns the end of the third number, or
// null.
template <bool (*IsSeparator)(char), char* (*SkipSeparators)(char*, char*)>
char* ThreeSeparatedNumbers(const TLine& line, char* p, double* values, bool& finite) {
  finite = true;
  char* numberEnd = nullptr;
  for (int i = 0; i < 3; ++i) {
    p = SkipSeparators(p, line.End);
    const TNumberText number = ScanNumber(p, line.End, false);
    numberEnd = const_cast<char*>(number.End);
    if (numberEnd == nullptr) return nullptr;
    if (numberEnd != line.End && !IsSeparator(*numberEnd)) return nullptr;
    if (numberEnd == line.End && line.Truncated) return nullptr;
    finite = finite && number.Finite;
    if (values != nullptr) values[i] = ConvertNumber(p, numberEnd);
    p = numberEnd;
  }
  return numberEnd;
}

// A ";" line: three fields cut at ";", blanks around each ignored, "," or "." as the point.
bool SemicolonPoint(const TLine& line, double* values) {
  char* p = line.Begin;
  for (int i = 0; i < 3; ++i) {
    char* const fieldEnd = Find(p, line.End, ';');
    if (fieldEnd == line.End && line.Truncated) return false;
    char* const first = SkipBlanks(p, fieldEnd);
    const TNumberText number = ScanNumber(first, fieldEnd, true);
    if (number.End == nullptr || !number.Finite) return false;
    char* const numberEnd = const_cast<char*>(number.End);
    if (SkipBlanks(numberEnd, fieldEnd) != fieldEnd) return false;
    if (values != nullptr) values[i] = ConvertNumber(first, numberEnd);
    if (fieldEnd == line.End && i < 2) return false;
    p = fieldEnd + 1;
  }
  return true;
}

}  // namespace

// Most lines are plain "x y z": they are taken by the blank rule and only their rest is searched
// for a ";" that would have made them a ";" line instead.
bool XyzLinePoint(TLine& line, double* values) {
  bool finite = false;
  char* const third =
      ThreeSeparatedNumbers<IsXyzSeparator, SkipXyzSeparators>(line, line.Begin, values, finite);
  if (third != nullptr && Find(third, line.End, ';') == line.End && !line.RestHasSemicolon) {
    return finite;
  }
  const bool semicolon = line.RestHasSemicolon ||
                         Find(third != nullptr ? third : line.Begin, line.End, ';') != line.End;
  return semicolon && SemicolonPoint(line, values);
}

bool ObjLinePoint(TLine& line, double* values) {
  char* p = SkipBlanks(line.Begin, line.End);
  if (p == line.End || *p != 'v') return false;
  ++p;
  if (p == line.End || !IsBlank(*p)) return false;
  bool finite = false;
  return ThreeSeparatedNumbers<IsBlank, SkipBlanks>(line, p, values, finite) != nullptr && finite;
}

bool O3dLinePoint(TLine& line, double* values) {
  if (line.Begin == line.End || *line.Begin != 'v') return false;
  if (values == nullptr) return true;
  TVertexLineParser parser;
  parser.Feed(std::string_view(line.Begin, static_cast<std::size_t>(line.End - line.Begin)));
  TVertexValues point;
  (void)parser.Finish(point);
  values[0] = point.X;
  values[1] = point.Y;
  values[2] = point.Z;
  return true;
}

}  // namespace lumivex
