// The facts of the set shown: an opened file's name, path, format, counts, fields, box and
// centre; a shape's name, count and box.
#include "pointfiles/point_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/rotation_matrix.h"

namespace lumivex {
namespace {

// The narrow no-break space between groups of digits.
const std::string Gap = "\xE2\x80\xAF";

// Two points of a file at (11, 22, 33) and (9, 25, 30), centred on (10, 20, 30) and then
// turned a quarter about Z: the table no longer holds a single value of the file.
TScene CentredAndTurned() {
  // The two points are written as they stand once the centre is taken off: (1, 2, 3) is (11, 22,
  // 33) less (10, 20, 30), and (-1, 5, 0) is (9, 25, 30) less the same centre.
  TScene scene;
  scene.Points[0] = {1.0, 2.0, 3.0};
  scene.Points[1] = {-1.0, 5.0, 0.0};
  scene.PointCount = 2;
  scene.CentreTaken = {10.0, 20.0, 30.0};
  const TRotation quarter = AxisRotation(axZ, 1.0, 0.0);
  for (std::uint32_t i = 0; i < scene.PointCount; ++i) TurnPoint(quarter, scene.Points[i]);
  // TotalRotation must be the very turn given to the points above. The file's coordinates come
  // back only by undoing it and then adding CentreTaken, so changing one without the other makes
  // the expected box wrong.
  scene.TotalRotation = quarter;
  return scene;
}

// X runs from 9 to 11, Y from 22 to 25, Z from 30 to 33. The sizes of X and Y differ on purpose: a
// box measured on the turned points would give X a size of 3 and Y a size of 2, so a turn left in
// place shows up here.
const std::string TheBox =
    "Boîte (coordonnées du fichier) :\n"
    "  X : min 9.000000 ; max 11.000000 ; taille 2.000000\n"
    "  Y : min 22.000000 ; max 25.000000 ; taille 3.000000\n"
    "  Z : min 30.000000 ; max 33.000000 ; taille 3.000000\n";

TEST(FileFactsText, ListsTheFileAsReadWithItsBoxInItsOwnCoordinates) {
  TScene scene = CentredAndTurned();
  scene.Fields = {true, true};
  // The name is what follows the last slash, with its space and accents kept. The count of 1234567
  // is far from the two points of the scene, so the line for the file and the line for the points
  // shown cannot be mistaken for each other.
  const TFileFacts file{"/home/léa/relevés/salle 2.ply", TReadFormat::PlyBinaryLittleEndian,
                        1234567, TNormals::Present};
  // The whole text is compared, so the order of the lines counts, as does the end: no line break
  // follows the centre. The fields come in a fixed order, with the normals, taken from the file's
  // facts, after the colours and intensity of the scene.
  EXPECT_EQ(FileFactsText(scene, file),
            "Nom : salle 2.ply\n"
            "Chemin : /home/léa/relevés/salle 2.ply\n"
            "Format : PLY binaire petit-boutiste\n"
            "Points dans le fichier : 1" +
                Gap + "234" + Gap +
                "567\n"
                "Points affichés : 2\n"
                "Champs : X, Y, Z, couleurs, intensité, normales\n" +
                TheBox + "Centre retiré : X 10.000000 ; Y 20.000000 ; Z 30.000000");
}

// Normals are listed only when they are Present: Unknown gives the same line as Absent, so the
// text does not promise what the format cannot tell.
TEST(FileFactsText, NamesOnlyTheFieldsThePointsCarry) {
  struct TCase {
    const char* Name;
    TPointFields Fields;
    TNormals Normals;
    const char* Line;
  };
  const TCase cases[] = {
      {"coordinates only", {}, TNormals::Absent, "Champs : X, Y, Z"},
      {"normals the format cannot tell", {}, TNormals::Unknown, "Champs : X, Y, Z"},
      {"colours", {true, false}, TNormals::Unknown, "Champs : X, Y, Z, couleurs"},
      {"intensity", {false, true}, TNormals::Absent, "Champs : X, Y, Z, intensité"},
      {"normals", {}, TNormals::Present, "Champs : X, Y, Z, normales"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene = CentredAndTurned();
    scene.Fields = c.Fields;
    const std::string text = FileFactsText(scene, {"/tmp/a.xyz", TReadFormat::Xyz, 2, c.Normals});
    // The line breaks on both sides make the match cover a whole line. Without the last one,
    // "Champs : X, Y, Z" would also be found at the start of "Champs : X, Y, Z, couleurs", and a
    // field listed by mistake would pass.
    EXPECT_NE(text.find(std::string("\n") + c.Line + "\n"), std::string::npos) << text;
  }
}

// The centre and the turn are left at the scene's defaults, which must change nothing: the box
// equals the stored point and the centre is written as zeros. A path without a slash is its own
// name, and a single point gives a box whose sizes are 0 but which is still written.
TEST(FileFactsText, ShowsASetReadAsItIsWithNoCentreTaken) {
  TScene scene;
  scene.Points[0] = {-0.5, 0.25, 7.0};
  scene.PointCount = 1;
  EXPECT_EQ(FileFactsText(scene, {"nuage.csv", TReadFormat::Csv, 1, TNormals::Unknown}),
            "Nom : nuage.csv\n"
            "Chemin : nuage.csv\n"
            "Format : CSV texte\n"
            "Points dans le fichier : 1\n"
            "Points affichés : 1\n"
            "Champs : X, Y, Z\n"
            "Boîte (coordonnées du fichier) :\n"
            "  X : min -0.500000 ; max -0.500000 ; taille 0.000000\n"
            "  Y : min 0.250000 ; max 0.250000 ; taille 0.000000\n"
            "  Z : min 7.000000 ; max 7.000000 ; taille 0.000000\n"
            "Centre retiré : X 0.000000 ; Y 0.000000 ; Z 0.000000");
}

TEST(ShapeFactsText, GivesTheNameThePointsAndTheBox) {
  TScene scene;
  scene.Points[0] = {-2.0, 0.0, 1.0};
  scene.Points[1] = {3.0, -1.5, 1.0};
  scene.PointCount = 2;
  // The title of the box does not speak of the file's coordinates, and no centre line follows. The
  // least and greatest values come from different points on different axes: X goes from the first
  // point to the second, Y from the second to the first, giving 0 - (-1.5) = 1.5.
  EXPECT_EQ(ShapeFactsText(scene, "Maya.O3D"),
            "Nom : Maya.O3D\n"
            "Points : 2\n"
            "Boîte :\n"
            "  X : min -2.000000 ; max 3.000000 ; taille 5.000000\n"
            "  Y : min -1.500000 ; max 0.000000 ; taille 1.500000\n"
            "  Z : min 1.000000 ; max 1.000000 ; taille 0.000000");
}

TEST(ReadFormatName, NamesEveryFormat) {
  // Only the rows written here are checked, so a format added to the enumeration needs its own
  // row. None has a name too, "inconnu".
  const std::pair<TReadFormat, const char*> names[] = {
      {TReadFormat::PlyAscii, "PLY texte"},
      {TReadFormat::PlyBinaryLittleEndian, "PLY binaire petit-boutiste"},
      {TReadFormat::PlyBinaryBigEndian, "PLY binaire gros-boutiste"},
      {TReadFormat::Xyz, "XYZ texte"},
      {TReadFormat::Csv, "CSV texte"},
      {TReadFormat::Obj, "OBJ"},
      {TReadFormat::O3d, "O3D"},
      {TReadFormat::PcdAscii, "PCD texte"},
      {TReadFormat::PcdBinary, "PCD binaire"},
      {TReadFormat::PcdBinaryCompressed, "PCD binaire compressé"},
      {TReadFormat::None, "inconnu"},
  };
  for (const auto& [format, name] : names) EXPECT_EQ(ReadFormatName(format), name);
}

TEST(FileFactsOf, TakesWhatTheReadingSaid) {
  TOpenResult result;
  result.Outcome = TOpenOutcome::Loaded;
  result.Format = TReadFormat::PcdBinaryCompressed;
  result.PointsInFile = 5000000;
  // The stored count differs from the file's count, so the check on PointsInFile fails if the
  // facts take the wrong one of the two.
  result.PointsStored = 120000;
  result.Normals = TNormals::Present;
  const TFileFacts facts = FileFactsOf("/data/scan.pcd", result);
  EXPECT_EQ(facts.Path, "/data/scan.pcd");
  EXPECT_EQ(facts.Format, TReadFormat::PcdBinaryCompressed);
  EXPECT_EQ(facts.PointsInFile, 5000000u);
  EXPECT_EQ(facts.Normals, TNormals::Present);
}

}  // namespace
}  // namespace lumivex
