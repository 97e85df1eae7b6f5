/*
 * Turns the outcome of an opening and the scene's state into French fact texts. FileFactsOf first
 * reduces an opening's result to a small record; FileFactsText later joins that record with the
 * scene as it is at the call. Path, format, file count and normals thus come from the record,
 * while the points shown, colours, intensity, box and centre come from the scene. Both text
 * builders append complete lines, then drop the final line end through Trimmed.
 */
#include "pointfiles/point_facts.h"

#include <array>
#include <cstddef>

#include "scene/count_text.h"
#include "scene/own_coordinates.h"
#include "scene/set_shape.h"

namespace lumivex {
namespace {

// Same order as the axes of `centre` and of the shape's Min and Max in BoxLines, which indexes
// them all together.
constexpr std::array<std::string_view, 3> AxisNames{"X", "Y", "Z"};

// The last component of a path: what follows its last "/".
std::string_view NameOf(std::string_view path) {
  // A path without "/" is its own name; one ending in "/" gives an empty name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Line(std::string_view title, std::string_view value) {
  return std::string(title) + " : " + std::string(value) + "\n";
}

// « X : min a ; max b ; taille c », one line an axis, the centre taken away added back.
std::string BoxLines(TScene& scene, std::string_view title) {
  const TSetShape& shape = SetShapeOf(scene);
  const std::array<double, 3> centre{scene.CentreTaken.X, scene.CentreTaken.Y, scene.CentreTaken.Z};
  std::string text = std::string(title) + " :\n";
  for (std::size_t axis = 0; axis < 3; ++axis) {
    // The size needs no centre, since it cancels out: Min 2, Max 5 and a centre of 100 read min
    // 102, max 105, taille 3.
    text += "  " + std::string(AxisNames[axis]) + " : min " +
            CoordinateText(shape.Min[axis] + centre[axis]) + " ; max " +
            CoordinateText(shape.Max[axis] + centre[axis]) + " ; taille " +
            CoordinateText(shape.Max[axis] - shape.Min[axis]) + "\n";
  }
  return text;
}

std::string FieldsText(const TScene& scene, TNormals normals) {
  std::string text = "X, Y, Z";
  if (scene.Fields.Colours) text += ", couleurs";
  if (scene.Fields.Intensity) text += ", intensité";
  // Absent and Unknown both add nothing, so a missing "normales" does not prove that the file has
  // none.
  if (normals == TNormals::Present) text += ", normales";
  return text;
}

std::string CentreText(const TCentreTaken& centre) {
  return "X " + CoordinateText(centre.X) + " ; Y " + CoordinateText(centre.Y) + " ; Z " +
         CoordinateText(centre.Z);
}

// The text without its last line end.
std::string Trimmed(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

TFileFacts FileFactsOf(std::string_view shownPath, const TOpenResult& result) {
  // The path is copied, so the record may outlive the view. The values are positional and must
  // follow the order of TFileFacts' fields.
  return {std::string(shownPath), result.Format, result.PointsInFile, result.Normals};
}

std::string ReadFormatName(TReadFormat format) {
  switch (format) {
    case TReadFormat::PlyAscii: return "PLY texte";
    case TReadFormat::PlyBinaryLittleEndian: return "PLY binaire petit-boutiste";
    case TReadFormat::PlyBinaryBigEndian: return "PLY binaire gros-boutiste";
    case TReadFormat::Xyz: return "XYZ texte";
    case TReadFormat::Csv: return "CSV texte";
    case TReadFormat::Obj: return "OBJ";
    case TReadFormat::O3d: return "O3D";
    case TReadFormat::PcdAscii: return "PCD texte";
    case TReadFormat::PcdBinary: return "PCD binaire";
    case TReadFormat::PcdBinaryCompressed: return "PCD binaire compressé";
    case TReadFormat::None: break;
  }
  return "inconnu";
}

std::string FileFactsText(TScene& scene, const TFileFacts& file) {
  std::string text = Line("Nom", NameOf(file.Path));
  text += Line("Chemin", file.Path);
  text += Line("Format", ReadFormatName(file.Format));
  text += Line("Points dans le fichier", CountText(file.PointsInFile));
  // Lower than the file's count when the reading sampled the points.
  text += Line("Points affichés", CountText(scene.PointCount));
  text += Line("Champs", FieldsText(scene, file.Normals));
  text += BoxLines(scene, "Boîte (coordonnées du fichier)");
  text += Line("Centre retiré", CentreText(scene.CentreTaken));
  return Trimmed(text);
}

std::string ShapeFactsText(TScene& scene, std::string_view name) {
  std::string text = Line("Nom", name);
  text += Line("Points", CountText(scene.PointCount));
  text += BoxLines(scene, "Boîte");
  return Trimmed(text);
}

}  // namespace lumivex
