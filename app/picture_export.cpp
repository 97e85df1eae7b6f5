/*
 * Writes the picture asked for on the command line to a file, without a window.
 * ExportPictureFromCommandLine turns the options into a view, prepares a scene and has Fill load
 * it from one source. The filling returns the draw options that suit its source, or nothing once
 * it has told the user why it failed. Colours and then turns are applied to the filled scene,
 * which is drawn into a QImage, encoded and written. Messages go to standard error, and the result
 * is the program's exit status.
 */
#include "picture_export.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cstdio>
#include <random>

#include "files/data_folders.h"
#include "files/memory_limit.h"
#include "files/program_folder.h"
#include "files/read_calls.h"
#include "files/safe_writer.h"
#include "files/table_request.h"
#include "formula/curve_argument.h"
#include "image_file.h"
#include "image_widget.h"
#include "messages.h"
#include "model_files.h"
#include "objfile/reader.h"
#include "pointfiles/point_stream.h"
#include "program_name.h"
#include "shapes/cubes.h"
#include "shapes/curves.h"
#include "shapes/picture_scene.h"
#include "shown_path.h"

namespace {

// The program's name opens the first line only; a reason follows on a line of its own. Warnings
// pass through here too, so a message does not by itself mean that the export fails.
void Tell(const TMessage& message) {
  QString text = ProgramName() + QStringLiteral(" : ") + message.Text + QLatin1Char('\n');
  if (!message.Reason.isEmpty()) text += message.Reason + QLatin1Char('\n');
  std::fputs(text.toUtf8().constData(), stderr);
}

lumivex::TPictureView ViewOf(const TCommandLine& line) {
  lumivex::TPictureView view;
  view.Width = line.Size.Width;
  view.Height = line.Size.Height;
  // The view counts its angle in steps of ten degrees: 90 degrees gives index 9.
  view.AngleIndex = line.AngleDegrees / 10;
  view.Kind = line.Perspective ? lumivex::TViewKind::Perspective : lumivex::TViewKind::Oblique;
  return view;
}

// Filled from a source: the options its filling leaves, or nothing after its message.
using TFilled = std::optional<lumivex::TDrawOptions>;

TFilled FillCurve(lumivex::TScene& scene, lumivex::TCurve curve,
                  const lumivex::TPictureView& view) {
  // The qualified name calls the filling in lumivex, which takes no view; the view goes into the
  // draw options alone.
  lumivex::FillCurve(scene, curve);
  return lumivex::ShapeDrawOptions(view);
}

TFilled FillFirstCubes(lumivex::TScene& scene, const lumivex::TPictureView& view) {
  // The run's first layout, as the button's first press after start-up draws it.
  std::mt19937 generator = lumivex::MakeCubeGenerator();
  lumivex::FillCubes(scene, generator);
  return lumivex::ShapeDrawOptions(view);
}

// Looks for the model in the data folders and loads it at its own zoom. A missing, unopened or cut
// short file ends the export, while a file with too many vertices only brings a warning.
TFilled FillModel(lumivex::TScene& scene, const TModelFile& model,
                  const lumivex::TPictureView& view) {
  const lumivex::TDataFolders folders =
      lumivex::FindDataFolders(lumivex::ProgramFolder(), lumivex::ReadDataEnvironment());
  const QString name = QString::fromLatin1(model.Name);
  const lumivex::TLoadResult result = lumivex::LoadObjectFile(
      scene, lumivex::FindModelFile(folders.ModelFolders, model.Name), model.Zoom);
  switch (result.Outcome) {
    case lumivex::TLoadOutcome::Missing: Tell(MissingFileMessage(name)); return std::nullopt;
    case lumivex::TLoadOutcome::NotOpened:
      Tell({OpenErrorMessage(name), FailureReason(result.Error, TFailureKind::Reading)});
      return std::nullopt;
    // The scene already holds the points read before the error, and the message counts them, but
    // no picture is made from a partial model.
    case lumivex::TLoadOutcome::CutShort:
      Tell({CutShortReadMessage(name, scene.PointCount),
            FailureReason(result.Error, TFailureKind::Reading)});
      return std::nullopt;
    case lumivex::TLoadOutcome::Loaded: break;
  }
  if (result.TooManyVertices())
    Tell(TooManyVerticesMessage(lumivex::MaxPoints, result.VertexLines));
  scene.ShapeKind = lumivex::skPoints;
  return lumivex::ModelDrawOptions(view);
}

TFilled FillShape(lumivex::TScene& scene, TShapeArgument shape, const lumivex::TPictureView& view) {
  switch (shape) {
    case TShapeArgument::Hypotrochoid: return FillCurve(scene, lumivex::TCurve::Hypotrochoid, view);
    case TShapeArgument::Knot: return FillCurve(scene, lumivex::TCurve::Knot, view);
    case TShapeArgument::Solenoid: return FillCurve(scene, lumivex::TCurve::Solenoid, view);
    case TShapeArgument::Sinusoids: return FillCurve(scene, lumivex::TCurve::Sinusoids, view);
    case TShapeArgument::Astroid: return FillCurve(scene, lumivex::TCurve::Astroid, view);
    case TShapeArgument::ConicalSpiral:
      return FillCurve(scene, lumivex::TCurve::ConicalSpiral, view);
    case TShapeArgument::Cubes: return FillFirstCubes(scene, view);
    case TShapeArgument::Maya: return FillModel(scene, MayaModel, view);
    case TShapeArgument::C3po: return FillModel(scene, C3poModel, view);
  }
  // The cases above all return, so this serves a value outside them, with the same curve as a
  // command line that names no source.
  return FillCurve(scene, lumivex::TCurve::Hypotrochoid, view);
}

// A file or standard input, read into tables made for it as an opening reads it, with nothing
// shown beside it; no settings are read, so only --max-points lowers the limit.
TFilled FillRead(lumivex::TScene& scene, const TCommandLine& line,
                 const lumivex::TPictureView& view) {
  // Measured once, before a table is made, so that the point limit and the room for standard input
  // rest on the same figure.
  const std::uint64_t available = lumivex::AvailableMemory();
  const std::uint64_t wanted = line.MaxPoints ? *line.MaxPoints : lumivex::HardPointCap;
  lumivex::TPointTables tables;
  lumivex::TOpenControl control;
  control.PointLimit = lumivex::TablePointLimit(available, lumivex::BytesPerPoint, 0, wanted);
  // Both callbacks hold tables by reference, so it has to outlive the read; it stays local to this
  // function until its points are swapped into the scene.
  control.MakeTable = [&tables](std::uint32_t points, bool intensities) {
    return lumivex::MakeTables(tables, points, intensities);
  };
  control.TrimTable = [&tables](std::uint32_t points) { lumivex::TrimTables(tables, points); };
  // An empty span: the reader gets no room for points here and has to ask for it through
  // MakeTable.
  const lumivex::TPointTable none{std::span<lumivex::TPoint3D>()};
  lumivex::TOpenResult result;
  if (line.StandardInput) {
    control.StreamBytes = lumivex::ReadMemoryRoom(available, lumivex::BytesPerPoint, 0);
    result = lumivex::ReadPointStream(STDIN_FILENO, none, control);
  } else {
    result = lumivex::ReadPointFile(*line.File, none, control);
  }
  // Standard input has no name, and its messages take none. Fill calls this function with a file
  // or standard input set, so File is dereferenced only when it is there.
  const QString name = line.StandardInput ? QString() : ShownName(*line.File);
  if (result.Outcome != lumivex::TOpenOutcome::Loaded) {
    const QString message =
        line.StandardInput
            ? StandardInputFailureMessage(result)
            : OpenPointFileFailureMessage(result, name, lumivex::NamesNoFile(result.Error));
    const QString reason = OpenPointFileFailureReason(result);
    // For standard input out of memory, both texts are « Mémoire insuffisante. », and the
    // comparison keeps it from being printed twice.
    Tell({message, reason == message ? QString() : reason});
    return std::nullopt;
  }
  // Done after the outcome is checked, so a failed read leaves the scene as it was.
  lumivex::SwapInReadPoints(scene, result, tables, view.AngleIndex);
  if (result.Sampled) {
    Tell(line.StandardInput ? SampledStandardInputMessage(result.PointsInFile, result.PointsStored)
                            : SampledFileMessage(name, result.PointsInFile, result.PointsStored));
  }
  // The options depend on the fields of the scene, so they are made after the swap. The colours
  // they choose are applied at once, and --colours can replace them when the caller handles it.
  lumivex::TDrawOptions options = lumivex::OpenedDrawOptions(view, scene.Fields);
  lumivex::ColourPicture(scene, options.Colours, options);
  return options;
}

// --curve: sampled into tables made for it, centred and fitted, as « Tracer » draws it.
TFilled FillFormulaCurve(lumivex::TScene& scene, const TCurveArgument& curve,
                         const TCommandLine& line, const lumivex::TPictureView& view) {
  const std::uint64_t wanted = line.MaxPoints ? *line.MaxPoints : lumivex::HardPointCap;
  // The memory still available and the wanted count both go into the limit, which is settled
  // before the curve is loaded.
  const std::uint32_t limit =
      lumivex::TablePointLimit(lumivex::AvailableMemory(), lumivex::BytesPerPoint, 0, wanted);
  const lumivex::TCurveLoad load = lumivex::LoadFormulaCurve(
      scene, {curve.X, curve.Y, curve.Z, {curve.From, curve.To, curve.Step}}, limit,
      view.AngleIndex);
  if (!load.Loaded()) {
    Tell({QString::fromStdString(lumivex::CurveProblemText(load.Problem))});
    return std::nullopt;
  }
  return lumivex::ShapeDrawOptions(view);
}

// The order of the tests is the order of precedence: if a curve and a shape were both set, the
// curve would be drawn.
TFilled Fill(lumivex::TScene& scene, const TCommandLine& line, const lumivex::TPictureView& view) {
  if (line.File || line.StandardInput) return FillRead(scene, line, view);
  if (line.Curve) return FillFormulaCurve(scene, *line.Curve, line, view);
  if (line.Shape) return FillShape(scene, *line.Shape, view);
  // No source: the start curve.
  return FillCurve(scene, lumivex::TCurve::Hypotrochoid, view);
}

lumivex::TAxis AxisOf(char axis) {
  if (axis == 'y') return lumivex::axY;
  if (axis == 'z') return lumivex::axZ;
  return lumivex::axX;
}

// The path keeps its own bytes for the writing; the decoded form serves to choose the image format
// and to name the file in a message.
bool WritePicture(const QImage& image, const std::string& path) {
  const QString shown = QFile::decodeName(QByteArray::fromStdString(path));
  const QByteArray bytes = EncodeImage(image, ImageFormatOf(shown));
  // Hands the whole encoded picture over in one write and passes on whether it succeeded. It
  // refers to bytes without copying them, so bytes must live until WriteFileSafely returns.
  const auto writeBytes = [&](lumivex::TByteSink& sink) {
    return sink.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  };
  // A picture that could not be encoded failed in no call, and its message gives no reason.
  const lumivex::TSafeWriteResult result =
      bytes.isEmpty() ? lumivex::TSafeWriteResult{} : lumivex::WriteFileSafely(path, writeBytes);
  if (!result.Written()) {
    Tell({ImageSaveErrorMessage(QFileInfo(shown).fileName()),
          FailureReason(result.Error, TFailureKind::Saving)});
  }
  return result.Written();
}

}  // namespace

int ExportPictureFromCommandLine(const TCommandLine& line) {
  const lumivex::TPictureView view = ViewOf(line);
  lumivex::TScene scene;
  lumivex::StartPictureScene(scene, view);
  TFilled options = Fill(scene, line, view);
  // Nothing is printed here, since the filling has already given its message.
  if (!options) return PictureNotWritten;
  // Needs the filled scene, as the points decide which colours they can have. A refusal comes
  // before the image is made, so the file at the export path is not touched.
  if (line.Colours && !lumivex::ColourPicture(scene, *line.Colours, *options)) {
    Tell(QStringLiteral("Ces points n'ont pas les couleurs demandées par --colours."));
    return PictureNotWritten;
  }
  std::vector<lumivex::TPictureTurn> turns;
  // The turns keep their order on the line, which matters: 90 degrees about x and then y does not
  // end where y and then x does.
  for (const TTurnArgument& turn : line.Turns) turns.push_back({AxisOf(turn.Axis), turn.Degrees});
  // Follows the colouring calls, which therefore see the points as the source placed them.
  lumivex::TurnPicture(scene, turns);

  QImage image(view.Width, view.Height, QImage::Format_RGB32);
  // QImage reports a failed allocation by being null, without an exception. At four bytes a pixel,
  // 1920 by 1080 takes 8294400 bytes.
  if (image.isNull()) {
    Tell({ImageSaveErrorMessage(ShownName(*line.Export)), QStringLiteral("Mémoire insuffisante.")});
    return PictureNotWritten;
  }
  // A new QImage has undefined pixels, so without this the places the drawing leaves alone would
  // show whatever was in memory.
  image.fill(Qt::white);
  // The canvas draws into the pixels of image itself, which must stay alive and in place until the
  // drawing is done.
  lumivex::TCanvas canvas = CanvasOver(image);
  lumivex::DrawScene(scene, canvas, *options);
  return WritePicture(image, *line.Export) ? PictureWritten : PictureNotWritten;
}
