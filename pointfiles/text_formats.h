// The line rules of the text formats: whether one line is a point, and its coordinates. Each
// rule takes a line of the scanner (objfile's rules for O3D, the point-file rules of
// point_files.h for OBJ and XYZ) and, when `values` is not null, writes X, Y and Z there for a
// point; it may change the line's bytes.
#pragma once

#include "pointfiles/line_scanner.h"

namespace lumivex {

bool XyzLinePoint(TLine& line, double* values);
bool ObjLinePoint(TLine& line, double* values);
bool O3dLinePoint(TLine& line, double* values);

}  // namespace lumivex
