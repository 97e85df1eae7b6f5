// Point files of any origin: reading O3D, OBJ, XYZ/CSV/TXT, PLY and PCD into a caller's table,
// or one the caller makes for the file once its points are counted, evenly sampled when the file
// holds more points than the table; writing a table in any of those formats into a byte sink.
//
// Reading allocates for points only through the caller's table request (files/read_control.h),
// and holds one fixed buffer whatever the file: no whole line and no whole file is ever in
// memory. The one exception is the compressed body of a PCD
// file, which can only be decompressed whole; what it holds is bounded by the file's size
// (pointfiles/pcd_compressed_body.h). A file is opened without blocking, must be a regular
// file, and is read no further than the size it had when it was opened. The reader is
// single-threaded, but may run on any thread: it reports progress through a callback called on
// that thread and stops soon after a cancel flag is raised. Nothing here knows the window's
// language: the window turns outcomes and faults into its own messages.
//
// Formats read, chosen by the file's extension (case ignored):
// - a file whose first line is "ply" (LF or CR LF) is PLY, whatever its extension;
// - .o3d: read by the object file reader (objfile/vertex_reader.h), every vertex line a point;
// - .obj: a vertex is a line "v", after optional blanks, then a blank or tab and at least three
//   numbers separated by blanks or tabs. "v x y z r g b", exactly six values after the "v", the
//   last three numbers, has a colour of fractions of full intensity (0-1); any other count ("v x
//   y z w") has none. A file with one coloured vertex at least has colours, and its vertices
//   without one are black (0 0 0);
// - .xyz, .csv: a line holding ";" is split at ";" (blanks around a field ignored, and the empty
//   field after a closing ";" is none) and its commas are decimal commas; any other line is split
//   at runs of blanks, tabs and commas. The columns are decided once for the file:
//   - when the first non-empty line is all names and names x, y and z, the names place the
//     columns: x, y, z; r, red, diffuse_red; g, green, diffuse_green; b, blue, diffuse_blue; i,
//     intensity; case ignored, each name perhaps in quotes, the line perhaps opened by "//" or
//     "#". Other names (nx, ...) are skipped columns, and so are the colours unless all three are
//     named;
//   - else the first line that makes a point decides by its count of fields: 3 are x y z; 4 x y z
//     i; 6 x y z r g b; 7 x y z i r g b; any other count x y z only.
//   A line makes a point when its x, y and z fields are finite numbers; any other line is
//   skipped. The three colour columns are colours only when, on every line that makes a point,
//   they hold numbers within 0-255, and then fractions of full intensity (0-1) when none of them
//   is above 1 and one at least is written with a decimal point or an exponent, else bytes
//   (0-255): a negative value (as normals have), one above 255 or one that is no number leaves
//   the file without colours. A point line that lacks one of the colour fields is black. The
//   intensity column is an intensity when it holds a number on every point line (a line without
//   it gives 0); a value beyond a float's range is kept as the largest float of its sign;
// - .pcd: PCD, versions 0.6 and 0.7, its body ASCII, binary or binary_compressed (see
//   pointfiles/pcd_header.h for the header's rules, pcd_reader.h for the bodies');
// - .txt and any other extension: as .xyz, and read as .o3d when no line makes a point.
// Numbers (OBJ, XYZ, ASCII PLY): an optional sign, digits with an optional fraction (at least one
// digit: "5.", ".5"), an optional exponent "e" or "E" with optional sign and digits; no "inf",
// "nan" nor hexadecimal. A vertex with a coordinate that is not finite ("1e999", a PLY NaN) is
// no point. Lines end at LF, CR or CR LF. A colour channel becomes its byte as
// pointfiles/colour_values.h rounds it: to nearest, halves to even.
//
// The fields that make a point, and its colour and intensity, must lie within the first
// ReadBufferSize bytes of their line; the rest of a longer line is only scanned for its ";" and
// its end, and such an OBJ vertex has no colour.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/byte_sink.h"
#include "files/read_calls.h"
#include "files/read_control.h"
#include "files/sampling.h"
#include "scene/scene_state.h"

namespace lumivex {

// What the extension of a path says about its format.
enum class TPointFormat : std::uint8_t {
  O3d,  // .o3d
  Obj,  // .obj
  Xyz,  // .xyz
  Txt,  // .txt: written as .xyz; read as .xyz, then as .o3d when it holds no XYZ point
  Csv,  // .csv: read as .xyz; written with ";" between the coordinates
  Ply,  // .ply
  Pcd,  // .pcd
};

// The format of the path's extension (the part after the last "." of the last path component,
// case ignored); nothing for no or an unknown extension.
std::optional<TPointFormat> FormatOfExtension(std::string_view path);

// ---------------------------------------------------------------------------------------------
// Reading

enum class TOpenOutcome : std::uint8_t {
  Loaded,          // the table holds the points; see the counts
  Cancelled,       // the cancel flag was raised
  CannotOpen,      // open() failed (missing: Error ENOENT or ENOTDIR; no permission: EACCES)
  CannotRead,      // fstat or a read failed, or the file shrank or changed while it was read
  NotRegularFile,  // a directory (found by fstat, or EISDIR from the open), FIFO, device or socket
  UnknownFormat,   // never returned by the current rules (every extension has a reading); kept
                   // so that the window can name it should a rule ever refuse a file
  InvalidPly,      // a PLY file whose header or body is broken: see TOpenResult::PlyFault
  InvalidPcd,      // a PCD file whose header or body is broken: see TOpenResult::PcdFault
  NoPoint,         // readable, but no line or vertex made a point
  NoMemory,        // the table for the file's points could not be had (the control's request
                   // gave none, or an opening found no room beside the table shown); Error is
                   // ENOMEM
};

// Which fault made a PLY file invalid.
enum class TPlyFault : std::uint8_t {
  None,
  NotPly,             // a .ply file whose first line is not "ply"
  IncompleteHeader,   // the file ends before "end_header", or a header line is too long
  BadFormat,          // no, a misplaced or an unknown "format" line (ascii, binary_little_endian,
                      // binary_big_endian, version 1.0)
  BadElement,         // an "element" line that is not "element NAME COUNT"
  BadProperty,        // a property line that is malformed, names an unknown type, or comes
                      // before any element
  UnknownHeaderLine,  // a header line that is none of format, element, property, comment,
                      // obj_info, end_header
  TooManyProperties,  // more elements or properties than the reader keeps (MaxPlyElements,
                      // MaxPlyProperties)
  NoVertexElement,    // no element "vertex"
  MissingCoordinate,  // the vertex element lacks a scalar x, y or z
  TruncatedBody,      // the body ends before the last vertex
  BadBodyValue,       // ASCII body: a value that is not a number, or a bad list count
};

// Which fault made a PCD file invalid. A header line out of its place (repeated, or after a
// line that comes after it) is the fault of its own line, and so is a missing one; a line the
// format does not know is the fault of the DATA line that the header does not reach.
enum class TPcdFault : std::uint8_t {
  None,
  BadVersion,          // the first line that is no comment is not "VERSION" 0.6, .6, 0.7 or .7
                       // (a file of no header line at all, say)
  InconsistentFields,  // FIELDS, SIZE, TYPE and COUNT missing, out of order, of different
                       // lengths, or naming an unknown type or size; x, y, z not F of SIZE 4 or 8;
                       // rgb or rgba not of SIZE 4; a field the reader takes of COUNT other than 1
  MissingCoordinate,   // no field x, y or z
  BadData,             // no DATA line (ascii, binary or binary_compressed) where the header ends,
                       // an unknown header line, a VIEWPOINT out of its place, or a header longer
                       // than ReadBufferSize
  BadPointCount,       // WIDTH, HEIGHT or POINTS malformed or missing, or WIDTH x HEIGHT is not
                       // POINTS
  BadCompressed,       // binary_compressed: an uncompressed size that is not POINTS x the record
                       // size or more than the compressed bytes can give, or data that are not
                       // LZF of that size
  TruncatedBody,       // the body ends before the last point (ASCII: a line holds fewer values
                       // than a point has); binary_compressed: the compressed bytes end past the
                       // file's end
};

// How a loaded file was read: its format, and the variant of it where a format has several.
// A .txt file is read as XYZ, or as O3D when no line of it makes a point.
enum class TReadFormat : std::uint8_t {
  None,  // nothing was loaded
  PlyAscii,
  PlyBinaryLittleEndian,
  PlyBinaryBigEndian,
  Xyz,  // .xyz, .txt and any other extension read as text columns
  Csv,  // .csv: the same rules, under its own name
  Obj,
  O3d,
  PcdAscii,
  PcdBinary,
  PcdBinaryCompressed,
};

// Whether the points of a loaded file have normals, which the table does not keep. Only the
// formats that name their fields in a header can tell (PLY: nx, ny and nz in the vertex element;
// PCD: normal_x, normal_y and normal_z); the others are Unknown.
enum class TNormals : std::uint8_t { Unknown, Absent, Present };

inline constexpr std::size_t MaxPlyElements = 64;
inline constexpr std::size_t MaxPlyProperties = 256;  // in all elements together

// The read buffer's size (ReadBufferSize), the cancel flag and the progress callback of a read
// (TOpenControl, TOpenProgress) are those of files/read_control.h.

struct TOpenResult {
  TOpenOutcome Outcome = TOpenOutcome::CannotOpen;
  TPlyFault PlyFault = TPlyFault::None;  // set only with InvalidPly
  TPcdFault PcdFault = TPcdFault::None;  // set only with InvalidPcd
  std::uint64_t PointsInFile = 0;        // points the file holds (N)
  std::uint32_t PointsStored = 0;        // points written to the table
  bool Sampled = false;                  // true when PointsInFile > the table's capacity
  TPointFields Fields;                   // what the stored points carry besides coordinates
  // How the file was read, and whether its points have normals: set only with Loaded.
  TReadFormat Format = TReadFormat::None;
  TNormals Normals = TNormals::Unknown;
  int Error = 0;  // CannotOpen, CannotRead, NotRegularFile: the errno of the call that failed
                  // (open, fstat, read); 0 when no call failed (a file that changed, a directory
                  // found by fstat)
};

// Reads the point file at `path` (bytes, as the system passes them) into `table`, or, when
// control.MakeTable is set, into the table it makes for min(N, control.PointLimit) points once
// the counting pass has found the file's N (`table` is then not used; a big file of plain x y z
// lines read in one pass asks first for a few more points than it likely holds, and has its
// table trimmed to the N found by control.TrimTable, or asks again once counted when it holds
// more: files/read_control.h): the first PointsStored
// entries get the file's points in file order, coordinates unchanged, hues 0, 1, ..., 360, 0, ...
// as the model loader gives them. The capacity is min(table.size(), control.PointLimit), or the
// made table's size; a file of N > capacity points stores exactly the points of 0-based index
// floor(k * N / capacity) for k = 0 .. capacity - 1. Unless the outcome is Loaded, entries of the
// table may have been overwritten but the result says nothing was stored: the caller keeps its
// own table.
// Colours (Fields.Colours) go to each point's Red, Green and Blue; intensities
// (Fields.Intensity) to table.Intensities when it has room for them, and are not kept otherwise:
// the text formats then leave Fields.Intensity false.
[[nodiscard]] TOpenResult ReadPointFile(const std::string& path, TPointTable table,
                                        const TOpenControl& control = {});

// The same on an open file descriptor (not closed here); `displayName` decides the format by
// its extension as `path` does above. The descriptor's current offset is ignored, and
// control.Calls.Open is not used.
[[nodiscard]] TOpenResult ReadPointFileDescriptor(int fd, std::string_view displayName,
                                                  TPointTable table,
                                                  const TOpenControl& control = {});

// ---------------------------------------------------------------------------------------------
// Writing

// The format a save writes: the path's extension's, else `fallback` (the dialog's filter).
TPointFormat SaveFormatFor(std::string_view path, TPointFormat fallback);

// Writes `points` in `format` into `sink`; false as soon as the sink refuses a write.
// - O3d: exactly the lines of "Sauve Data" ("v X Y Z", six decimals, CR LF);
// - Obj: "v X Y Z" LF; Xyz and Txt: "X Y Z" LF; Csv: "X;Y;Z" LF, six decimals each;
// - Ply: the header "ply", "format binary_little_endian 1.0", "element vertex N", "property
//   double x", "property double y", "property double z", "end_header", each ended by LF, then
//   X, Y and Z of each point as 8-byte little-endian IEEE doubles;
// - Pcd: VERSION 0.7, FIELDS x y z (and rgb with colours), SIZE 8 8 8 (4), TYPE F F F (F),
//   DATA binary: each point's doubles, then its colour as a little-endian 0x00RRGGBB
//   (pointfiles/pcd_writer.h).
// With a `centre` (the scene's CentreTaken), each point is written plus it, in its own
// coordinates; a zero centre writes the points exactly as they are.
// With `colours` (the file's own, the scene's Fields.Colours; never hues or a map's shades), each
// point's Red, Green and Blue follow its Z: Xyz and Txt "X Y Z R G B" and Csv "X;Y;Z;R;G;B"
// with the channels as integers, Csv after a first line "x;y;z;r;g;b"; Obj "v X Y Z r g b" with
// r = R / 255 and so on, six decimals, which read back as the same bytes; Ply with "property
// uchar red", "property uchar green" and "property uchar blue" after the doubles' properties and
// three bytes after each point's doubles. O3d never writes colours. Without `colours`, no
// format writes any.
[[nodiscard]] bool WritePointFile(TByteSink& sink, std::span<const TPoint3D> points,
                                  TPointFormat format, const TCentreTaken& centre = {},
                                  bool colours = false);

}  // namespace lumivex
