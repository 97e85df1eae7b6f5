// The line rules of the OBJ and XYZ text formats (point_files.h; O3D has a reader of its own,
// objfile/vertex_reader.h): whether one line is a point, its coordinates and what else it holds.
// Each rule takes a line of the scanner and, when `values` is not null, writes X, Y and Z there
// for a point; it may change the line's bytes, and may read up to 72 bytes past the line's start
// (the scanner's buffer has that room after its end).
#pragma once

#include <cstdint>

#include "files/line_scanner.h"
#include "pointfiles/text_columns.h"

namespace lumivex {

// x y z in the first three fields (text_fields.h), each a finite number.
bool XyzLinePoint(TLine& line, double* values);

// Whether a line of at most 64 bytes holds only `fields` fields (or more, with `orMore`), each a
// number without an exponent, between blanks and tabs (and commas, with `commaSeparates`): what
// most lines of a point file are. The bytes are classified 16 at a time and the fields checked
// all at once on bit masks, so that a counting pass does not walk such a line byte by byte. False
// says nothing: the full rules decide, and agree wherever this says yes.
bool PlainNumberFields(const TLine& line, bool commaSeparates, int fields, bool orMore);

// What a line holds in the fields of the roles other than x, y and z.
struct TTextValues {
  double Values[TextRoleCount] = {};  // by role, for the roles whose bit is in Numbers
  std::uint8_t Present = 0;           // a bit per role (RoleBit) whose field the line has
  std::uint8_t Numbers = 0;           // ... and which holds a number
  bool ColourDecimal = false;         // a colour number has a point, a comma or an exponent
};

// The rule of XyzLinePoint with x, y and z in the fields `columns` gives them: a point when those
// three are finite numbers. With `values`, their values; with `extras`, what the line holds in
// the fields of the other roles `columns` places. With x y z in the first three fields, the same
// as XyzLinePoint.
bool ColumnsLinePoint(TLine& line, const TTextColumns& columns, double* values,
                      TTextValues* extras);

// An OBJ vertex: "v", after optional blanks, then a blank or tab and at least three finite
// numbers separated by blanks or tabs.
bool ObjLinePoint(TLine& line, double* values);

enum class TObjVertex : std::uint8_t { None, Point, ColouredPoint };

// The vertex of an OBJ line, as ObjLinePoint takes it. It has a colour when exactly six values
// follow the "v", all numbers: the last three are red, green and blue, each a fraction of full
// intensity, written to `colour` when it is not null. A line longer than the buffer has no colour.
TObjVertex ObjLineVertex(TLine& line, double* values, double* colour);

}  // namespace lumivex
