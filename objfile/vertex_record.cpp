/*
 * Writes a point as text by handing the advancing end pointer from one append to the next; the
 * room at `out` is never checked here.
 */
#include "objfile/vertex_record.h"

namespace lumivex {

char* AppendFixed6Coordinates(char* out, const TPoint3D& point, char separator) {
  out = AppendFixed6(out, point.X);
  *out++ = separator;
  out = AppendFixed6(out, point.Y);
  *out++ = separator;
  return AppendFixed6(out, point.Z);
}

char* AppendVertexRecord(char* out, const TPoint3D& point) {
  *out++ = 'v';
  *out++ = ' ';
  out = AppendFixed6Coordinates(out, point, ' ');
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace lumivex
