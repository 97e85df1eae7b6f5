/*
 * Prepares a scene and its draw options for a picture without a window. Starting the scene comes
 * first, then a filling, then colours and turns, because swapping in points resets the table's
 * facts and fits the view anew. The option builders start from the shape's set and override only
 * what differs.
 */
#include "shapes/picture_scene.h"

#include <numbers>
#include <utility>

#include "files/table_request.h"
#include "scene/fit.h"
#include "scene/set_rotation.h"

namespace lumivex {

void StartPictureScene(TScene& scene, const TPictureView& view) {
  InitScene(scene, view.Width, view.Height);
  scene.View.Kind = view.Kind;
}

TDrawOptions ShapeDrawOptions(const TPictureView& view) {
  TDrawOptions options;
  options.Rgb = true;
  options.Tracer = tmRectangle;
  options.AngleIndex = view.AngleIndex;
  options.Colours = TColourMode::Hues;
  return options;
}

TDrawOptions ModelDrawOptions(const TPictureView& view) {
  TDrawOptions options = ShapeDrawOptions(view);
  options.Rgb = false;
  options.Tracer = tmOnePoint;
  return options;
}

TDrawOptions OpenedDrawOptions(const TPictureView& view, const TPointFields& fields) {
  TDrawOptions options = ShapeDrawOptions(view);
  // Rgb stays true from the shape's options, unlike for a model.
  options.Tracer = tmOnePoint;
  options.Colours = OpeningColourMode(fields);
  return options;
}

double SwapInReadPoints(TScene& scene, const TOpenResult& result, TPointTables& tables,
                        std::int32_t angleIndex) {
  SwapTablesIn(scene, tables, result.PointsStored);
  ResetTableFacts(scene);
  scene.Fields = result.Fields;
  scene.ShapeKind = skPoints;
  // Fitting comes last so that it works on the new points, not the replaced ones.
  return CentreAndFit(scene, angleIndex);
}

bool ColourPicture(TScene& scene, TColourMode mode, TDrawOptions& options) {
  if (!ColourModeAvailable(scene.Fields, mode)) return false;
  ShadeForColourMode(scene, mode);
  options.Colours = mode;
  return true;
}

void TurnPicture(TScene& scene, std::span<const TPictureTurn> turns) {
  // Degrees become radians here, 90 giving about 1.5708; turns about different axes compound, so
  // their order matters.
  for (const TPictureTurn& turn : turns)
    TurnSet(scene, turn.Axis, turn.Degrees * std::numbers::pi / 180.0, TMotion::Still);
}

}  // namespace lumivex
