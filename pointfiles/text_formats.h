// The line rules of the OBJ and XYZ text formats (point_files.h; O3D has a reader of its own,
// objfile/vertex_reader.h): whether one line is a point, and its coordinates. Each rule takes a
// line of the scanner and, when `values` is not null, writes X, Y and Z there for a
// point; it may change the line's bytes.
#pragma once

#include "files/line_scanner.h"

namespace lumivex {

bool XyzLinePoint(TLine& line, double* values);

// Whether a line of at most 64 bytes holds only `fields` fields (or more, with `orMore`), each a
// number without an exponent, between blanks and tabs (and commas, with `commaSeparates`): what
// most lines of a point file are. The bytes are classified 16 at a time and the fields checked
// all at once on bit masks, so that a counting pass does not walk such a line byte by byte. False
// says nothing: the full rules decide, and agree wherever this says yes.
bool PlainNumberFields(const TLine& line, bool commaSeparates, int fields, bool orMore);
bool ObjLinePoint(TLine& line, double* values);

}  // namespace lumivex
