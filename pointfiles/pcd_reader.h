// Opening a PCD file: its header (pointfiles/pcd_header.h), then its body by its DATA line
// (pcd_ascii_body.h, pcd_binary_body.h, pcd_compressed_body.h) in a counting pass and a storing
// pass, so that a file of any size is sampled evenly in one table, taken between the two passes.
// Points whose x, y or z is not finite are no points: they are neither counted nor stored.
#pragma once

#include "files/file_source.h"
#include "files/sampling.h"
#include "files/table_request.h"
#include "pointfiles/point_files.h"

namespace lumivex {

// The PCD file of `source` into the table `tables` give, as ReadPointFile (point_files.h)
// describes: Loaded with Fields.Colours when the file has rgb or rgba and Fields.Intensity when
// it has intensity and the table had room for them; InvalidPcd with its fault; NoPoint for a file
// of no point; CannotRead with ENOMEM when the memory a compressed body needs cannot be had, and
// NoMemory when the table's cannot.
[[nodiscard]] TOpenResult ReadPcdFile(TFileSource& source, const TTableSource& tables);

}  // namespace lumivex
