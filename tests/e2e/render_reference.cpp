// Draws one scene exactly as the window's picture would show it, with the core alone, and writes
// it as a binary PPM (P6) of 636 x 600 pixels, or of the size asked for. The end-to-end test
// compares the window's screenshots with these pictures pixel for pixel, so the steps follow the
// window's own order: the scene's start values, the background with the angle index, the shape, the
// turns, the zoom steps, then one redraw with the options.
//
//   render_reference [options] OUT.ppm
//     --curve NAME          hypotrochoid | sinusoids | knot | solenoid | astroid | conical-spiral
//     --cubes N             N fills of the random cubes from one generator seeded as at start
//     --model PATH ZOOM     an object file loaded with that model zoom
//     --open PATH           a point file opened as the window opens one: centred, fitted, in
//                           its own colours or by its height, with RGB and "1 point"
//     --formula X;Y;Z DE:A:PAS   a curve of three formulas as « Tracer » draws it: centred,
//                           fitted, in hues, with RGB and the square tracer
//     --colours MODE        then drawn in hues | file | height | intensity instead
//     --rotate AXIS ANGLE   turn the table (AXIS x, y or z; ANGLE in radians), repeatable
//     --zoom-steps N        N zoom-in steps (negative: zoom-out steps, which stop at the
//                           guards as the window's do)
//     --tracer MODE         1 (one pixel), 4 (four pixels) or square (the default)
//     --black               colour off
//     --angle INDEX         the angle list's selected index (default 0)
//     --saturation N, --luminance N   start values (default 100 and 50)
//     --saturation-steps N, --luminance-steps N   N "+" clicks (negative: "-" clicks), which
//                           stop at the guards as the window's do
//     --save-o3d PATH       also write the final table as the window's "Sauve Data" would
//
// Exit status: 0 written, 1 the scene could not be made or the file not written, 2 bad usage.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/memory_limit.h"
#include "files/table_request.h"
#include "formula/curve_argument.h"
#include "objfile/reader.h"
#include "objfile/writer.h"
#include "pointfiles/point_files.h"
#include "render/background.h"
#include "render/canvas.h"
#include "render/renderer.h"
#include "scene/colour_modes.h"
#include "scene/colour_steps.h"
#include "scene/fit.h"
#include "scene/geometry.h"
#include "scene/picture_size.h"
#include "scene/scene_state.h"
#include "scene/view_rules.h"
#include "shapes/cubes.h"
#include "shapes/curves.h"

namespace {

using namespace lumivex;

constexpr std::int32_t LaidOutWidth = 636;
constexpr std::int32_t LaidOutHeight = 600;

struct TTurn {
  TAxis Axis = axX;
  double Angle = 0.0;
};

struct TRequest {
  std::optional<TCurve> Curve;
  int CubeFills = 0;
  std::string ModelPath;
  double ModelZoom = 0.0;
  std::string OpenPath;
  std::string Formulas;  // with FormulaRange, --formula's
  std::string FormulaRange;
  std::optional<TColourMode> Colours;
  std::vector<TTurn> Turns;
  int ZoomSteps = 0;
  TDrawOptions Options;
  std::int32_t Saturation = 100;
  std::int32_t Luminance = 50;
  int SaturationSteps = 0;
  int LuminanceSteps = 0;
  std::string SavePath;
  std::string OutPath;
  std::int32_t Width = LaidOutWidth;
  std::int32_t Height = LaidOutHeight;
  bool Fit = false;
};

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "render_reference: " << why << "\n";
  std::exit(2);
}

std::optional<TCurve> CurveByName(const std::string& name) {
  static const std::map<std::string, TCurve> curves = {{"hypotrochoid", TCurve::Hypotrochoid},
                                                       {"sinusoids", TCurve::Sinusoids},
                                                       {"knot", TCurve::Knot},
                                                       {"solenoid", TCurve::Solenoid},
                                                       {"astroid", TCurve::Astroid},
                                                       {"conical-spiral", TCurve::ConicalSpiral}};
  const auto found = curves.find(name);
  if (found == curves.end()) return std::nullopt;
  return found->second;
}

TAxis AxisByName(const std::string& name) {
  if (name == "x") return axX;
  if (name == "y") return axY;
  if (name == "z") return axZ;
  Usage("axis must be x, y or z, not '" + name + "'");
}

TTracerMode TracerByName(const std::string& name) {
  if (name == "1") return tmOnePoint;
  if (name == "4") return tmFourPoints;
  if (name == "square") return tmRectangle;
  Usage("tracer must be 1, 4 or square, not '" + name + "'");
}

double ToDouble(const std::string& text) {
  std::size_t used = 0;
  double value = 0.0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty()) Usage("not a number: '" + text + "'");
  return value;
}

int ToInt(const std::string& text) {
  const double value = ToDouble(text);
  if (value != static_cast<double>(static_cast<int>(value))) Usage("not an integer: " + text);
  return static_cast<int>(value);
}

TRequest ParseArguments(int argc, char** argv) {
  TRequest request;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  auto next = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) Usage(option + " needs a value");
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--curve") {
      const std::string name = next(a);
      request.Curve = CurveByName(name);
      if (!request.Curve) Usage("unknown curve '" + name + "'");
    } else if (a == "--cubes") {
      request.CubeFills = ToInt(next(a));
    } else if (a == "--model") {
      request.ModelPath = next(a);
      request.ModelZoom = ToDouble(next(a));
    } else if (a == "--open") {
      request.OpenPath = next(a);
    } else if (a == "--formula") {
      request.Formulas = next(a);
      request.FormulaRange = next(a);
    } else if (a == "--colours") {
      const std::string mode = next(a);
      if (mode == "hues") {
        request.Colours = TColourMode::Hues;
      } else if (mode == "file") {
        request.Colours = TColourMode::FileColours;
      } else if (mode == "height") {
        request.Colours = TColourMode::Height;
      } else if (mode == "intensity") {
        request.Colours = TColourMode::Intensity;
      } else {
        Usage("colours must be hues, file, height or intensity, not '" + mode + "'");
      }
    } else if (a == "--rotate") {
      const TAxis axis = AxisByName(next(a));
      request.Turns.push_back({axis, ToDouble(next(a))});
    } else if (a == "--zoom-steps") {
      request.ZoomSteps = ToInt(next(a));
    } else if (a == "--tracer") {
      request.Options.Tracer = TracerByName(next(a));
    } else if (a == "--black") {
      request.Options.Rgb = false;
    } else if (a == "--angle") {
      request.Options.AngleIndex = ToInt(next(a));
    } else if (a == "--saturation") {
      request.Saturation = ToInt(next(a));
    } else if (a == "--luminance") {
      request.Luminance = ToInt(next(a));
    } else if (a == "--saturation-steps") {
      request.SaturationSteps = ToInt(next(a));
    } else if (a == "--luminance-steps") {
      request.LuminanceSteps = ToInt(next(a));
    } else if (a == "--save-o3d") {
      request.SavePath = next(a);
    } else if (a == "--size") {
      request.Width = ToInt(next(a));
      request.Height = ToInt(next(a));
      if (request.Width < 1 || request.Height < 1 || request.Width > MaxPictureSide ||
          request.Height > MaxPictureSide)
        Usage("the size must be 1 to 8192 pixels a side");
    } else if (a == "--fit") {
      request.Fit = true;
    } else if (!a.empty() && a[0] == '-') {
      Usage("unknown option " + a);
    } else if (request.OutPath.empty()) {
      request.OutPath = a;
    } else {
      Usage("more than one output file");
    }
  }
  const int shapes = (request.Curve ? 1 : 0) + (request.CubeFills > 0 ? 1 : 0) +
                     (request.ModelPath.empty() ? 0 : 1) + (request.OpenPath.empty() ? 0 : 1) +
                     (request.Formulas.empty() ? 0 : 1);
  if (shapes != 1) Usage("give exactly one of --curve, --cubes, --model, --open, --formula");
  if (request.OutPath.empty()) Usage("no output file");
  return request;
}

// What the window does with an opened file: its points swapped in, centred and fitted, in the
// colours it opens in.
bool OpenPoints(TScene& scene, TRequest& request) {
  // Every point, as the window's opening stores them, in tables made for the file.
  TPointTables tables;
  TOpenControl control;
  control.PointLimit = HardPointCap;
  control.MakeTable = [&tables](std::uint32_t points, bool intensities) {
    return MakeTables(tables, points, intensities);
  };
  const TOpenResult read =
      ReadPointFile(request.OpenPath, {scene.Points, scene.Intensities}, control);
  if (read.Outcome != TOpenOutcome::Loaded) {
    std::cerr << "render_reference: cannot open " << request.OpenPath << "\n";
    return false;
  }
  scene.Points = std::move(tables.Points);
  scene.ScreenPoints = std::move(tables.ScreenPoints);
  scene.Intensities = std::move(tables.Intensities);
  scene.PointCount = read.PointsStored;
  ResetTableFacts(scene);
  scene.Fields = read.Fields;
  scene.ShapeKind = skPoints;
  CentreAndFit(scene, request.Options.AngleIndex);
  const TColourMode mode = request.Colours.value_or(OpeningColourMode(scene.Fields));
  ShadeForColourMode(scene, mode);
  request.Options.Colours = mode;
  request.Options.Rgb = true;
  request.Options.Tracer = tmOnePoint;
  return true;
}

// The curve of --formula, filled by the core as the window's « Tracer » fills it.
bool FormulaPoints(TScene& scene, TRequest& request) {
  const std::optional<TCurveRange> range = ParseCurveRange(request.FormulaRange);
  if (!range) {
    std::cerr << "render_reference: no range DE:A:PAS in " << request.FormulaRange << "\n";
    return false;
  }
  const TCurveLoad load =
      LoadCurveArguments(scene, request.Formulas, *range, HardPointCap, request.Options.AngleIndex);
  if (!load.Loaded()) {
    std::cerr << "render_reference: " << load.Problem.Text << "\n";
    return false;
  }
  request.Options.Colours = TColourMode::Hues;
  request.Options.Rgb = true;
  request.Options.Tracer = tmRectangle;
  return true;
}

// The shape step of the window's generators and loader, without their redraw.
bool MakeShape(TScene& scene, TRequest& request) {
  if (!request.OpenPath.empty()) return OpenPoints(scene, request);
  if (!request.Formulas.empty()) return FormulaPoints(scene, request);
  if (request.Curve) {
    FillCurve(scene, *request.Curve);
  } else if (request.CubeFills > 0) {
    std::mt19937 generator = MakeCubeGenerator();
    for (int k = 0; k < request.CubeFills; ++k) FillCubes(scene, generator);
  } else {
    const TLoadResult loaded = LoadObjectFile(scene, request.ModelPath, request.ModelZoom);
    if (loaded.Outcome != TLoadOutcome::Loaded) {
      std::cerr << "render_reference: cannot load " << request.ModelPath << "\n";
      return false;
    }
    scene.ShapeKind = skPoints;
  }
  return true;
}

// The zoom clicks, through the rule the window's zoom buttons and plain wheel follow.
void StepZoom(TScene& scene, int steps) {
  for (int k = 0; k < steps; ++k) scene.Zoom = ZoomStepIn(scene.Zoom);
  for (int k = 0; k > steps; --k) scene.Zoom = ZoomStepOut(scene.Zoom);
}

// The saturation and luminance clicks, through the rule the window's buttons follow.
std::int32_t StepColour(std::int32_t value, int steps) {
  for (int k = 0; k < steps; ++k) value = ColourStepUp(value);
  for (int k = 0; k > steps; --k) value = ColourStepDown(value);
  return value;
}

bool WritePpm(TCanvas& canvas, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << canvas.Width() << " " << canvas.Height() << "\n255\n";
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    const std::uint32_t* row = canvas.Row(y);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      const char rgb[3] = {static_cast<char>((row[x] >> 16) & 0xFFu),
                           static_cast<char>((row[x] >> 8) & 0xFFu),
                           static_cast<char>(row[x] & 0xFFu)};
      out.write(rgb, 3);
    }
  }
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  TRequest request = ParseArguments(argc, argv);

  std::vector<std::uint32_t> pixels(
      static_cast<std::size_t>(request.Width) * static_cast<std::size_t>(request.Height), 0u);
  TCanvas canvas(pixels.data(), request.Width, request.Height, request.Width);
  auto scene = std::make_unique<TScene>();
  InitScene(*scene, request.Width, request.Height);
  scene->Saturation = StepColour(request.Saturation, request.SaturationSteps);
  scene->Luminance = StepColour(request.Luminance, request.LuminanceSteps);

  DrawBackground(*scene, canvas, request.Options.AngleIndex);
  if (!MakeShape(*scene, request)) return 1;
  for (const TTurn& turn : request.Turns) RotateTable(*scene, turn.Axis, turn.Angle);
  StepZoom(*scene, request.ZoomSteps);
  if (request.Fit) CentreAndFit(*scene, request.Options.AngleIndex);
  DrawScene(*scene, canvas, request.Options);

  if (!request.SavePath.empty() && !SaveObjectFile(*scene, request.SavePath).Saved) {
    std::cerr << "render_reference: cannot write " << request.SavePath << "\n";
    return 1;
  }
  if (!WritePpm(canvas, request.OutPath)) {
    std::cerr << "render_reference: cannot write " << request.OutPath << "\n";
    return 1;
  }
  return 0;
}
