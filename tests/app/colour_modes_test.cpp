// The « Couleurs » submenu of the picture's menu through the real window: which entries it
// enables for the points shown, which one an opening and a shape choose, and that the picture is
// then what the core draws in that mode. The files come from a reader of the test's own, which
// gives the colours and intensities the window is to show.
#include "scene/colour_modes.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "scene/colour_map.h"
#include "tests/support/table_to_fill.h"
#include "window_fixture.h"

namespace {

using lumivex::TColourMode;
using lumivex::TPoint3D;

constexpr TColourMode AllModes[] = {TColourMode::Hues, TColourMode::FileColours,
                                    TColourMode::Height, TColourMode::Intensity};

const char* EntryName(TColourMode mode) {
  switch (mode) {
    case TColourMode::Hues: return "AcTeintes";
    case TColourMode::FileColours: return "AcCouleursFichier";
    case TColourMode::Height: return "AcSelonHauteur";
    case TColourMode::Intensity: return "AcSelonIntensite";
  }
  return "?";
}

// What the test's reader gives for every file.
struct TFileContent {
  std::vector<TPoint3D> Points;
  std::vector<float> Intensities;  // empty: the file has none
  bool Colours = false;
};

// Nine points on a slope, each with a colour of its own and an intensity that runs against the
// height, so that every mode gives each point another colour.
TFileContent Slope(bool colours, bool intensities) {
  TFileContent file;
  file.Colours = colours;
  for (int i = 0; i < 9; ++i) {
    const auto k = static_cast<std::uint8_t>(i);
    TPoint3D p{100.0 + 10 * i, 50.0 - 4 * i, -20.0 + 5 * i, i};
    if (colours) {
      p.Red = static_cast<std::uint8_t>(30 * k);
      p.Green = static_cast<std::uint8_t>(255 - 25 * k);
      p.Blue = static_cast<std::uint8_t>(100 + 10 * k);
    }
    file.Points.push_back(p);
    if (intensities) file.Intensities.push_back(1000.0f - 100.0f * static_cast<float>(i));
  }
  return file;
}

class ColourModesTest : public WindowTest {
 protected:
  void UseReader(const TFileContent& file) {
    window->SetPointFileReader([file](const std::string&, lumivex::TPointTable given,
                                      const lumivex::TOpenControl& control) {
      lumivex::TOpenResult result;
      const std::optional<lumivex::TPointTable> made = lumivex::test_support::TableToFill(
          given, control, static_cast<std::uint32_t>(file.Points.size()),
          !file.Intensities.empty());
      if (!made) return result;
      const lumivex::TPointTable table = *made;
      result.Outcome = lumivex::TOpenOutcome::Loaded;
      for (std::size_t i = 0; i < file.Points.size(); ++i) table.Points[i] = file.Points[i];
      for (std::size_t i = 0; i < file.Intensities.size(); ++i)
        table.Intensities[i] = file.Intensities[i];
      result.PointsInFile = result.PointsStored = static_cast<std::uint32_t>(file.Points.size());
      result.Fields = {file.Colours, !file.Intensities.empty()};
      return result;
    });
  }
  void Open(const TFileContent& file) {
    UseReader(file);
    window->OpenPointFile("/nowhere/scan.ply");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
    QCoreApplication::processEvents();
  }

  QAction* Entry(TColourMode mode) const { return Control<QAction>(EntryName(mode)); }
  void Choose(TColourMode mode) const { Entry(mode)->trigger(); }

  // The entries show `mode` checked, alone, and those of the file's fields enabled.
  ::testing::AssertionResult EntriesShow(TColourMode mode, bool colours, bool intensity) const {
    for (const TColourMode m : AllModes) {
      const bool enabled = m == TColourMode::FileColours ? colours
                           : m == TColourMode::Intensity ? intensity
                                                         : true;
      if (Entry(m)->isChecked() != (m == mode))
        return ::testing::AssertionFailure()
               << EntryName(m) << (Entry(m)->isChecked() ? " checked" : " unchecked");
      if (Entry(m)->isEnabled() != enabled)
        return ::testing::AssertionFailure()
               << EntryName(m) << (Entry(m)->isEnabled() ? " enabled" : " disabled");
    }
    if (window->ColourMode() != mode)
      return ::testing::AssertionFailure()
             << "the window is in mode " << static_cast<int>(window->ColourMode());
    return ::testing::AssertionSuccess();
  }

  lumivex::TDrawOptions Options(TColourMode mode) const {
    lumivex::TDrawOptions options;
    options.Rgb = Control<QCheckBox>("CkRGB")->isChecked();
    options.Tracer = window->GetTracerMode();
    options.Colours = mode;
    return options;
  }
  // The picture is the core's drawing of the scene in `mode`.
  ::testing::AssertionResult DrawnAsTheCoreDraws(TColourMode mode) const {
    const int differing =
        DifferingPixels(Picture(), RenderWithCore(window->Scene(), Options(mode)));
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ";
  }

  std::vector<int> Shades() const {
    std::vector<int> shades;
    const lumivex::TScene& scene = window->Scene();
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) shades.push_back(scene.Points[i].Shade);
    return shades;
  }
  // The shades the core gives the points as they stand now.
  std::vector<int> ShadesOf(TColourMode mode) const {
    lumivex::TScene scene = window->Scene();
    lumivex::ShadeForColourMode(scene, mode);
    std::vector<int> shades;
    for (std::uint32_t i = 0; i < scene.PointCount; ++i) shades.push_back(scene.Points[i].Shade);
    return shades;
  }
};

TEST_F(ColourModesTest, AtStartTheHuesAreCheckedAndTheFileModesDisabled) {
  EXPECT_TRUE(EntriesShow(TColourMode::Hues, false, false));
  // A disabled entry chooses nothing, nor does a direct call for a mode the points cannot take.
  Choose(TColourMode::FileColours);
  Choose(TColourMode::Intensity);
  window->SetColourMode(TColourMode::FileColours);
  EXPECT_TRUE(EntriesShow(TColourMode::Hues, false, false));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues));
  // The height of a shape is there to be chosen, and back again.
  Choose(TColourMode::Height);
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, false));
  EXPECT_EQ(Shades(), ShadesOf(TColourMode::Height));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Height));
  Choose(TColourMode::Hues);
  EXPECT_TRUE(EntriesShow(TColourMode::Hues, false, false));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues));
  // A mode set by a call shows in the entries as one chosen from them.
  window->SetColourMode(TColourMode::Height);
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, false));
}

TEST_F(ColourModesTest, AFileWithColoursOpensInThemWithRgbAndOnePoint) {
  Control<QCheckBox>("CkRGB")->setChecked(false);
  Control<QRadioButton>("RdR")->setChecked(true);
  Open(Slope(true, false));
  ASSERT_EQ(window->Scene().PointCount, 9u);
  EXPECT_TRUE(EntriesShow(TColourMode::FileColours, true, false));
  EXPECT_TRUE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("RdP")->isChecked());
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::FileColours));
  // Each point in its file's colour: the first lands at the picture's pixel of its projection.
  const lumivex::TScene& scene = window->Scene();
  const lumivex::TScreenPoint first = scene.ScreenPoints[0];
  EXPECT_EQ(lumivex::PixelToColour(Picture().pixel(317 + first.X, 300 - first.Y)),
            lumivex::RgbToColour({0, 255, 100}));
  // The other modes are there too, and the file's colours come back.
  Choose(TColourMode::Hues);
  EXPECT_TRUE(EntriesShow(TColourMode::Hues, true, false));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues));
  Choose(TColourMode::FileColours);
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::FileColours));
}

TEST_F(ColourModesTest, AFileWithoutColoursOpensByItsHeight) {
  Open(Slope(false, false));
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, false));
  EXPECT_TRUE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("RdP")->isChecked());
  // z runs evenly from -20 to 20: the map from its first entry to its last.
  EXPECT_EQ(Shades(), (std::vector<int>{0, 32, 64, 96, 128, 160, 192, 224, 255}));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Height));
  const lumivex::TScreenPoint last = window->Scene().ScreenPoints[8];
  EXPECT_EQ(lumivex::PixelToColour(Picture().pixel(317 + last.X, 300 - last.Y)),
            lumivex::ColourMap[255]);
}

TEST_F(ColourModesTest, AFileWithIntensitiesCanBeColouredByThem) {
  Open(Slope(false, true));
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, true));
  Choose(TColourMode::Intensity);
  EXPECT_TRUE(EntriesShow(TColourMode::Intensity, false, true));
  // The intensities run from 1000 down to 200, against the height.
  EXPECT_EQ(Shades(), (std::vector<int>{255, 224, 192, 160, 128, 96, 64, 32, 0}));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Intensity));
  // A file with both opens in its colours, and has every entry enabled.
  Open(Slope(true, true));
  EXPECT_TRUE(EntriesShow(TColourMode::FileColours, true, true));
}

TEST_F(ColourModesTest, AShapeOrAModelBringsTheHuesBackAndDisablesTheFileModes) {
  WriteAppFile("Maya.O3D", "v 1 2 3\nv 4 5 6\n");
  const std::pair<const char*, TColourMode> sources[] = {{"SpObj2", TColourMode::FileColours},
                                                         {"SpObjet7", TColourMode::Intensity},
                                                         {"SpObjet10", TColourMode::FileColours},
                                                         {"SpObj1", TColourMode::Height}};
  for (const auto& [button, before] : sources) {
    Open(Slope(true, true));
    Choose(before);
    ASSERT_TRUE(EntriesShow(before, true, true)) << button;
    Control<QToolButton>(button)->click();
    EXPECT_TRUE(EntriesShow(TColourMode::Hues, false, false)) << button;
    EXPECT_EQ(window->Scene().Fields, lumivex::TPointFields{}) << button;
    EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues)) << button;
  }
  // "Recharger" opens the file again, in its own colours.
  Open(Slope(true, false));
  Choose(TColourMode::Hues);
  Control<QAction>("AcRecharger")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
  QCoreApplication::processEvents();
  EXPECT_TRUE(EntriesShow(TColourMode::FileColours, true, false));
}

TEST_F(ColourModesTest, WithoutRgbEveryModeDrawsBlack) {
  Open(Slope(true, true));
  for (const TColourMode mode : AllModes) {
    Control<QCheckBox>("CkRGB")->setChecked(true);
    Choose(mode);
    Control<QCheckBox>("CkRGB")->setChecked(false);
    EXPECT_TRUE(EntriesShow(mode, true, true)) << EntryName(mode);
    EXPECT_TRUE(DrawnAsTheCoreDraws(mode)) << EntryName(mode);
    // The same picture as the hues without RGB: every point black.
    EXPECT_EQ(
        DifferingPixels(Picture(), RenderWithCore(window->Scene(), Options(TColourMode::Hues))), 0)
        << EntryName(mode);
    const lumivex::TScreenPoint first = window->Scene().ScreenPoints[0];
    EXPECT_EQ(lumivex::PixelToColour(Picture().pixel(317 + first.X, 300 - first.Y)),
              lumivex::clBlack)
        << EntryName(mode);
  }
  // Choosing a mode while RGB is off keeps it off, and black.
  Choose(TColourMode::FileColours);
  EXPECT_FALSE(Control<QCheckBox>("CkRGB")->isChecked());
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::FileColours));
}

TEST_F(ColourModesTest, SaturationAndLuminanceActOnTheHuesOnly) {
  Open(Slope(true, true));
  for (const TColourMode mode :
       {TColourMode::FileColours, TColourMode::Height, TColourMode::Intensity}) {
    Choose(mode);
    const QImage before = Picture().copy();
    Control<QToolButton>("SpSatMoins")->click();
    Control<QToolButton>("SpLumPlus")->click();
    EXPECT_EQ(DifferingPixels(Picture(), before), 0) << EntryName(mode);
    EXPECT_TRUE(DrawnAsTheCoreDraws(mode)) << EntryName(mode);
  }
  EXPECT_EQ(Text("EdSat"), "85");
  EXPECT_EQ(Text("EdLum"), "65");
  // The hues do follow them.
  Choose(TColourMode::Hues);
  const QImage hues = Picture().copy();
  Control<QToolButton>("SpSatMoins")->click();
  EXPECT_NE(DifferingPixels(Picture(), hues), 0);
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues));
}

TEST_F(ColourModesTest, TheShadesTurnWithThePointsUntilTheHeightIsChosenAgain) {
  Open(Slope(false, false));
  const std::vector<int> opened = Shades();
  Control<QToolButton>("SpX90")->click();  // the slope's z is now its y
  EXPECT_EQ(Shades(), opened);
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Height));
  const std::vector<int> turned = ShadesOf(TColourMode::Height);
  ASSERT_NE(turned, opened);
  // Chosen again while it is checked: the height of the set as it stands.
  ASSERT_TRUE(Entry(TColourMode::Height)->isChecked());
  Choose(TColourMode::Height);
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, false));
  EXPECT_EQ(Shades(), turned);
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Height));
}

TEST_F(ColourModesTest, ChoosingAModeRedrawsAsAChangeOfRgbDoes) {
  // While tracing, the old picture stays under the new one, as with "RGB".
  Control<QCheckBox>("CkTrace")->setChecked(true);
  MarkCorner();
  Choose(TColourMode::Height);
  EXPECT_TRUE(CornerStillMarked());
  Control<QCheckBox>("CkRGB")->setChecked(false);
  EXPECT_TRUE(CornerStillMarked());
  Control<QCheckBox>("CkTrace")->setChecked(false);
  MarkCorner();
  Choose(TColourMode::Hues);
  EXPECT_FALSE(CornerStillMarked());
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Hues));
}

TEST_F(ColourModesTest, CubesAreColouredByTheirEighthCorner) {
  Control<QToolButton>("SpObjet7")->click();
  const lumivex::TScene& scene = window->Scene();
  ASSERT_EQ(scene.ShapeKind, lumivex::skCubes);
  Choose(TColourMode::Height);
  EXPECT_TRUE(EntriesShow(TColourMode::Height, false, false));
  EXPECT_EQ(Shades(), ShadesOf(TColourMode::Height));
  EXPECT_TRUE(DrawnAsTheCoreDraws(TColourMode::Height));
  // Every cube's eighth corner, which the last edges drawn reach, has its own shade's colour
  // unless a later cube covers it.
  int shown = 0;
  for (std::uint32_t last = 7; last < scene.PointCount; last += 8) {
    const lumivex::TScreenPoint corner = scene.ScreenPoints[last];
    const int x = 317 + corner.X, y = 300 - corner.Y;
    if (!Picture().rect().contains(x, y)) continue;
    if (lumivex::PixelToColour(Picture().pixel(x, y)) ==
        lumivex::ColourMap[scene.Points[last].Shade])
      ++shown;
  }
  EXPECT_GT(shown, 50);
  // The shades of a cube's corners differ: the colour is the eighth's, not the first's.
  bool differ = false;
  for (std::uint32_t first = 0; first + 7 < scene.PointCount; first += 8)
    differ = differ || scene.Points[first].Shade != scene.Points[first + 7].Shade;
  EXPECT_TRUE(differ);
}

}  // namespace
