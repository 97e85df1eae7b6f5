/*
 * Checks the state a scene starts from and returns to, and the text its numbers are shown as.
 * InitScene must derive the image geometry and reset the view without touching the points, while
 * UseShapeTables must bring the tables back to MaxPoints entries and leave them alone when they
 * already have that size. The expected texts for FormatFixed and FormatZoom sit in shared helpers
 * that run twice, once under the locale in force and once while a French locale object is alive,
 * so both runs must give the same characters.
 */
#include "scene/scene_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/french_locale.h"

namespace lumivex {
namespace {

// An image size and the geometry expected from it. MaxX and MaxY are the last column and row, one
// less than the size, so an empty image has -1 there and 0 as its centre.
struct TGeometryCase {
  std::int32_t Width;
  std::int32_t Height;
  std::int32_t MaxX;
  std::int32_t MaxY;
  std::int32_t CenterX;
  std::int32_t CenterY;
};

TEST(InitScene, DerivesTheImageGeometryFromItsSize) {
  const TGeometryCase cases[] = {
      {636, 600, 635, 599, 317, 299},  // the window as laid out: the column left of the middle
      {637, 600, 636, 599, 318, 299},  // odd width: the exact middle column
      {1, 1, 0, 0, 0, 0},
      {0, 0, -1, -1, 0, 0},           // no image at all
      {-5, INT32_MIN, -1, -1, 0, 0},  // nonsense sizes count as empty instead of overflowing
  };
  for (const TGeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    TScene scene;
    InitScene(scene, c.Width, c.Height);
    EXPECT_EQ(scene.MaxX, c.MaxX);
    EXPECT_EQ(scene.MaxY, c.MaxY);
    EXPECT_EQ(scene.CenterX, c.CenterX);
    EXPECT_EQ(scene.CenterY, c.CenterY);
  }
}

TEST(InitScene, ResetsTheViewButLeavesTheShapeAlone) {
  TScene scene;
  // The fields get values that InitScene would not set itself, so the checks after the call can
  // tell a reset field from one left alone.
  scene.ShapeKind = skCubes;
  scene.Saturation = 35;
  scene.Luminance = 80;
  scene.Zoom = 30.0;
  scene.SceneAngle = 0.5;
  scene.PointCount = 2;
  scene.Points[1] = {1.5, -2.0, 3.0, 7};

  InitScene(scene, 636, 600);

  EXPECT_EQ(scene.ShapeKind, skPoints);
  EXPECT_EQ(scene.Saturation, 100);
  EXPECT_EQ(scene.Luminance, 50);
  EXPECT_EQ(scene.Zoom, 30.0);
  EXPECT_EQ(scene.SceneAngle, 0.5);
  EXPECT_EQ(scene.PointCount, 2u);
  EXPECT_EQ(scene.Points[1].Y, -2.0);
  EXPECT_EQ(scene.Points[1].Hue, 7);
}

TEST(Scene, HoldsBothTablesAtFullCapacityFromTheStart) {
  const TScene scene;
  EXPECT_EQ(scene.Points.size(), MaxPoints);
  EXPECT_EQ(scene.ScreenPoints.size(), MaxPoints);
  EXPECT_EQ(scene.PointCount, 0u);
}

// After an opened file's tables, of its own size (and perhaps without intensities), a shape or
// model has tables of MaxPoints entries again, the bigger ones' memory given back.
TEST(UseShapeTables, GivesTablesOfExactlyMaxPointsEntries) {
  struct TCase {
    const char* Name;
    std::size_t Points, ScreenPoints, Intensities;
  };
  const TCase cases[] = {
      {"a small file", 3, 3, 0},
      {"a small file with intensities", 3, 3, 3},
      {"a big file", MaxPoints + 80000, MaxPoints + 80000, 0},
      {"one point more", MaxPoints + 1, MaxPoints + 1, MaxPoints + 1},
      {"no table at all", 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScene scene;
    scene.Points.assign(c.Points, TPoint3D{1, 2, 3, 4});
    scene.ScreenPoints.assign(c.ScreenPoints, TScreenPoint{});
    // A count of 0 leaves the vector empty, which stands for a file without intensities;
    // UseShapeTables must then make that table anew.
    scene.Intensities.assign(c.Intensities, 5.0f);
    scene.PointCount = static_cast<std::uint32_t>(c.Points);
    ASSERT_TRUE(UseShapeTables(scene));
    EXPECT_EQ(scene.Points.size(), MaxPoints);
    EXPECT_EQ(scene.ScreenPoints.size(), MaxPoints);
    EXPECT_EQ(scene.Intensities.size(), MaxPoints);
    // Size alone would not show that memory was given back: resizing a vector to fewer entries
    // keeps its capacity, so the bigger tables need new storage to pass.
    EXPECT_EQ(scene.Points.capacity(), MaxPoints);
    EXPECT_EQ(scene.ScreenPoints.capacity(), MaxPoints);
    // The count starts again at 0, since the old one, such as MaxPoints + 80000, could reach past
    // the end of the new tables.
    EXPECT_EQ(scene.PointCount, 0u);
  }
}

TEST(UseShapeTables, KeepsTablesOfMaxPointsEntriesWithTheirPoints) {
  TScene scene;
  scene.Points[5] = TPoint3D{1, 2, 3, 4};
  scene.PointCount = 6;
  // The addresses are taken before the call. Finding the same ones afterwards shows that no table
  // was reallocated, and here the count and the points survive too.
  const TPoint3D* points = scene.Points.data();
  const TScreenPoint* screen = scene.ScreenPoints.data();
  const float* intensities = scene.Intensities.data();
  ASSERT_TRUE(UseShapeTables(scene));
  EXPECT_EQ(scene.Points.data(), points);
  EXPECT_EQ(scene.ScreenPoints.data(), screen);
  EXPECT_EQ(scene.Intensities.data(), intensities);
  EXPECT_EQ(scene.PointCount, 6u);
  EXPECT_EQ(scene.Points[5].Z, 3.0);
}

struct TFormatCase {
  double Value;
  std::uint8_t Decimals;
  const char* Text;
};

constexpr TFormatCase FormatCases[] = {
    {200.0, 2, "200.00"},
    {1.0, 2, "1.00"},
    {2.5, 2, "2.50"},
    {-1.5, 6, "-1.500000"},
    {0.0, 2, "0.00"},
    {0.25, 6, "0.250000"},
    {-0.75, 2, "-0.75"},
    {1234567.0, 2, "1234567.00"},  // no thousands separator
    {99.999, 2, "100.00"},         // rounding carries into the integer part
    {1.0 / 3.0, 6, "0.333333"},
    {-123.4567894, 6, "-123.456789"},
    {7.0, 0, "7"},
    {1e21, 2, "1000000000000000000000.00"},  // never an exponent
};

void ExpectFormatCases() {
  for (const TFormatCase& c : FormatCases) {
    // The plus turns the 8-bit count into an int, which prints as a number and not as a character.
    EXPECT_EQ(FormatFixed(c.Value, c.Decimals), c.Text) << c.Value << " with " << +c.Decimals;
  }
}

TEST(FormatFixed, WritesFixedNotationWithExactlyTheDecimalsAsked) { ExpectFormatCases(); }

TEST(FormatFixed, WritesInfinityAndNanAsWords) {
  EXPECT_EQ(FormatFixed(1.0 / 0.0, 2), "inf");
  EXPECT_EQ(FormatFixed(-1.0 / 0.0, 6), "-inf");
  // The sign printed for this nan can differ between platforms, so the word is searched for
  // instead of comparing the whole text.
  EXPECT_EQ(FormatFixed(0.0 / 0.0, 2).find("nan") != std::string::npos, true);
}

TEST(FormatFixed, KeepsItsFullPrecisionForTheLargestDouble) {
  const std::string text = FormatFixed(1.7976931348623157e308, 255);
  // The largest double has 309 digits before the point, and 255 is the most decimals an 8-bit
  // count can ask for: 565 characters in all.
  EXPECT_EQ(text.size(), 309u + 1u + 255u);
  EXPECT_EQ(text.substr(0, 4), "1797");
}

// The zoom field: today's two decimals below 10^12, where the text is at most 16 characters; a
// short exponent form above, where fixed text would run to 300 digits.
void ExpectZoomCases() {
  struct TCase {
    double Zoom;
    const char* Text;
  };
  // The form is chosen by the value, not by its rounded text: the double just below 1e12 prints as
  // 1000000000000.00, which is the full 16 characters, while 1e12 itself takes the exponent.
  const TCase cases[] = {
      {0.01, "0.01"},
      {250.0, "250.00"},
      {27.272727272727273, "27.27"},
      {999999999999.99, "999999999999.99"},
      {std::nextafter(1e12, 0.0), "1000000000000.00"},  // still below: still fixed
      {1e12, "1.00e+12"},
      {1.23456e15, "1.23e+15"},
      {1e100, "1.00e+100"},
      {1.7976931348623157e308, "1.80e+308"},  // the largest double, a fit to subnormal points
  };
  for (const TCase& c : cases) {
    // Hexfloat keeps 1e12 and its lower neighbour apart in a failure message, where the default
    // output would print both alike.
    EXPECT_EQ(FormatZoom(c.Zoom), c.Text) << std::hexfloat << c.Zoom;
    if (c.Zoom < 1e12) {
      EXPECT_EQ(FormatZoom(c.Zoom), FormatFixed(c.Zoom, 2)) << std::hexfloat << c.Zoom;
    }
  }
}

TEST(FormatZoom, KeepsTwoDecimalsBelowATrillionAndAShortExponentAbove) { ExpectZoomCases(); }

TEST(FormatZoom, IgnoresTheUsersLocale) {
  // The object has a name so that it lives to the end of the test and covers each call; an unnamed
  // temporary would be gone before the first one. French writes a decimal comma, so text that
  // followed the locale would read 250,00 and fail.
  const test_support::TFrenchLocale french;
  RecordProperty("c_locale", french.Description());
  ExpectZoomCases();
}

TEST(FormatFixed, IgnoresTheUsersLocale) {
  const test_support::TFrenchLocale french;
  RecordProperty("c_locale", french.Description());
  ExpectFormatCases();
}

}  // namespace
}  // namespace lumivex
