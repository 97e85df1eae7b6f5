// The facts of the set shown, as the « Informations » dialog lists them: for an opened file its
// name and path, the format it was read as, its points and those shown, the fields its points
// carry, its box and the centre taken away; for a shape or a model its name, points and box.
//
// Texts are UTF-8, one fact a line, lines joined by "\n". Counts are written as CountText writes
// them, coordinates as CoordinateText (six decimals with a "."). The box is in the set's own
// coordinates: the box of SetShapeOf (scene/set_shape.h) plus the centre taken away, so a file's
// box reads in the file's own values however the set was turned or centred since.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pointfiles/point_files.h"
#include "scene/scene_state.h"

namespace lumivex {

// What an opening said about the file whose points the scene holds.
struct TFileFacts {
  std::string Path;  // the full path as it is shown, UTF-8
  TReadFormat Format = TReadFormat::None;
  std::uint64_t PointsInFile = 0;
  TNormals Normals = TNormals::Unknown;
};

// The facts of a loaded reading of the file at `shownPath`.
TFileFacts FileFactsOf(std::string_view shownPath, const TOpenResult& result);

// The format's name: « PLY binaire petit-boutiste », « XYZ texte », « PCD binaire compressé »...
std::string ReadFormatName(TReadFormat format);

// The facts of an opened file whose points the scene holds: « Nom », « Chemin », « Format »,
// « Points dans le fichier », « Points affichés » (PointCount), « Champs » (X, Y and Z, then
// colours and intensity as scene.Fields says, and normals when the reading found them; a format
// that cannot tell says nothing of normals), the box on X, Y and Z (min, max and size) and
// « Centre retiré ». Finds the set's shape when it is not known.
std::string FileFactsText(TScene& scene, const TFileFacts& file);

// The facts of a shape or a model the scene holds: « Nom » (`name`), « Points » and the box.
std::string ShapeFactsText(TScene& scene, std::string_view name);

}  // namespace lumivex
