#include "shapes/cubes.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene/geometry.h"

namespace lumivex {
namespace {

// The offset of cube n (1-based) is its first corner minus the base cube's first corner.
TXYZ OffsetOfCube(const TScene& scene, std::uint32_t n) {
  const TPoint3D& corner = scene.Points[(n - 1) * CubeCorners];
  return {corner.X + 5.0, corner.Y + 5.0, corner.Z + 5.0};
}

void ExpectOffset(const TScene& scene, std::uint32_t n, TXYZ expected) {
  const TXYZ got = OffsetOfCube(scene, n);
  EXPECT_EQ(got.X, expected.X) << "cube " << n;
  EXPECT_EQ(got.Y, expected.Y) << "cube " << n;
  EXPECT_EQ(got.Z, expected.Z) << "cube " << n;
}

TEST(CubeGenerator, StartsWithTheOutputsOfSeedZero) {
  std::mt19937 generator = MakeCubeGenerator();
  EXPECT_EQ(generator(), 2357136044u);
  EXPECT_EQ(generator(), 2546248239u);
  EXPECT_EQ(generator(), 3071714933u);
}

TEST(CubeGenerator, RandomInt32ScalesOneDrawByTheRange) {
  struct TCase {
    std::uint32_t N;
    std::int32_t Expected;  // from the first output 2357136044
  };
  const TCase cases[] = {
      {2, 1},  // the top bit
      {0, 0},  // an empty range
      {1, 0},
      {1000, 548},                // 2357136044 * 1000 >> 32
      {0x80000000u, 1178568022},  // half the draw: the largest range that still fits
      {0xFFFFFFFFu, 1178568022},  // taken as 2^31
  };
  for (const TCase& c : cases) {
    std::mt19937 generator = MakeCubeGenerator();
    EXPECT_EQ(RandomInt32(generator, c.N), c.Expected) << "n = " << c.N;
    EXPECT_EQ(generator(), 2546248239u) << "n = " << c.N << ": one draw, no more";
  }
}

TEST(CubeGenerator, RandomInt64JoinsTwoDrawsLowWordFirst) {
  // (2546248239 * 2^32 + 2357136044) with bit 63 cleared; it was set, so the clearing shows.
  constexpr std::uint64_t raw = (std::uint64_t{2546248239u} << 32) | 2357136044u;
  static_assert(raw >> 63 == 1);
  constexpr std::uint64_t joined = raw & 0x7FFFFFFFFFFFFFFFu;
  struct TCase {
    std::uint64_t N;
    std::int64_t Expected;
  };
  const TCase cases[] = {
      {0, 0},
      {1, 0},
      {159, static_cast<std::int64_t>(joined % 159)},
      {0x8000000000000000u, static_cast<std::int64_t>(joined)},
      {0xFFFFFFFFFFFFFFFFu, static_cast<std::int64_t>(joined)},
  };
  for (const TCase& c : cases) {
    std::mt19937 generator = MakeCubeGenerator();
    EXPECT_EQ(RandomInt64(generator, c.N), c.Expected) << "n = " << c.N;
    EXPECT_EQ(generator(), 3071714933u) << "n = " << c.N << ": two draws, even for n = 0";
  }
}

class CubesTest : public ::testing::Test {
 protected:
  CubesTest() { InitScene(*scene_, 636, 600); }
  std::unique_ptr<TScene> scene_ = std::make_unique<TScene>();
  std::mt19937 generator_ = MakeCubeGenerator();
};

TEST_F(CubesTest, RangesComeFromTheImageRoundedHalfToEven) {
  struct TCase {
    std::int32_t Width, Height;
    std::uint64_t X, Y, Z;
  };
  const TCase cases[] = {
      {636, 600, 159, 200, 150},  // 158.75, 199.67, 149.75
      {3, 2, 0, 0, 0},            // MaxX 2: 0.5 rounds to even 0; MaxY 1: 0.33 and 0.25
      {7, 7, 2, 2, 2},            // MaxX 6: 1.5 rounds to 2; MaxY 6: 2 and 1.5
      {11, 9, 2, 3, 2},           // MaxX 10: 2.5 rounds to 2; MaxY 8: 2.67 and 2
      {0, 0, 0, 0, 0},            // no image at all: negative bounds give empty ranges
  };
  for (const TCase& c : cases) {
    InitScene(*scene_, c.Width, c.Height);
    const TCubeRanges r = CubeRanges(*scene_);
    EXPECT_EQ(r.X, c.X) << c.Width << " x " << c.Height;
    EXPECT_EQ(r.Y, c.Y) << c.Width << " x " << c.Height;
    EXPECT_EQ(r.Z, c.Z) << c.Width << " x " << c.Height;
  }
}

TEST_F(CubesTest, FillsAHundredCubesAtZoomOne) {
  scene_->Zoom = 42.0;
  FillCubes(*scene_, generator_);
  EXPECT_EQ(scene_->PointCount, 800u);
  EXPECT_EQ(scene_->Zoom, 1.0);
  EXPECT_EQ(scene_->ShapeKind, skCubes);
  // The first cube is the base cube itself, whatever its discarded draws were.
  for (std::uint32_t k = 0; k < CubeCorners; ++k) {
    EXPECT_EQ(scene_->Points[k].X, CubeVertices[k].X) << "corner " << k + 1;
    EXPECT_EQ(scene_->Points[k].Y, CubeVertices[k].Y) << "corner " << k + 1;
    EXPECT_EQ(scene_->Points[k].Z, CubeVertices[k].Z) << "corner " << k + 1;
  }
  // Every cube is the base cube moved: corner order and side length survive the offset.
  for (std::uint32_t n = 1; n <= CubeCount; ++n) {
    const TXYZ o = OffsetOfCube(*scene_, n);
    for (std::uint32_t k = 0; k < CubeCorners; ++k) {
      const TPoint3D& p = scene_->Points[(n - 1) * CubeCorners + k];
      ASSERT_EQ(p.X, o.X + CubeVertices[k].X) << "cube " << n << " corner " << k + 1;
      ASSERT_EQ(p.Y, o.Y + CubeVertices[k].Y) << "cube " << n << " corner " << k + 1;
      ASSERT_EQ(p.Z, o.Z + CubeVertices[k].Z) << "cube " << n << " corner " << k + 1;
    }
  }
}

// After an opened file's table of two points, the cubes have their MaxPoints entries again and
// the corners a fresh scene gets from the same generator.
TEST_F(CubesTest, FillTablesOfMaxPointsAfterAnOpenedFilesSmallOne) {
  auto fresh = std::make_unique<TScene>();
  InitScene(*fresh, 636, 600);
  std::mt19937 same = generator_;
  FillCubes(*fresh, same);
  scene_->Points.assign(2, TPoint3D{});
  scene_->ScreenPoints.assign(2, TScreenPoint{});
  scene_->Intensities.clear();
  FillCubes(*scene_, generator_);
  EXPECT_EQ(scene_->Points.size(), MaxPoints);
  EXPECT_EQ(scene_->ScreenPoints.size(), MaxPoints);
  EXPECT_EQ(scene_->Intensities.size(), MaxPoints);
  ASSERT_EQ(scene_->PointCount, 800u);
  for (std::uint32_t i = 0; i < 800; ++i) {
    ASSERT_EQ(scene_->Points[i].X, fresh->Points[i].X) << i;
    ASSERT_EQ(scene_->Points[i].Hue, fresh->Points[i].Hue) << i;
  }
  EXPECT_EQ(generator_(), same());
}

TEST_F(CubesTest, HuesRunBlueRedGreenMagentaFromEveryFill) {
  for (int fill = 0; fill < 2; ++fill) {
    FillCubes(*scene_, generator_);
    for (std::uint32_t i = 0; i < scene_->PointCount; ++i) {
      const std::int32_t expected = CubeHues[(i / CubeCorners) % 4];
      ASSERT_EQ(scene_->Points[i].Hue, expected) << "fill " << fill + 1 << " point " << i + 1;
    }
    EXPECT_EQ(scene_->Points[0].Hue, 240);
    EXPECT_EQ(scene_->Points[799].Hue, 300);  // cube 100
  }
}

TEST_F(CubesTest, FirstLayoutsOfTheRunAreTheKnownOnes) {
  FillCubes(*scene_, generator_);
  ExpectOffset(*scene_, 1, {0, 0, 0});
  ExpectOffset(*scene_, 2, {66, -60, 144});
  ExpectOffset(*scene_, 3, {-146, 47, -10});
  ExpectOffset(*scene_, 4, {143, 25, -122});
  ExpectOffset(*scene_, 5, {-90, 168, 132});
  ExpectOffset(*scene_, 6, {-157, -190, -127});
  ExpectOffset(*scene_, 100, {25, -136, -73});

  // The second fill's first cube makes its draws too and still stands at the origin: skipping
  // them would put its second cube at (-68, 118, -121).
  FillCubes(*scene_, generator_);
  ExpectOffset(*scene_, 1, {0, 0, 0});
  ExpectOffset(*scene_, 2, {39, 6, 142});
}

TEST_F(CubesTest, OffsetsStayWithinTheRanges) {
  for (int fill = 0; fill < 20; ++fill) {
    FillCubes(*scene_, generator_);
    for (std::uint32_t n = 1; n <= CubeCount; ++n) {
      const TXYZ o = OffsetOfCube(*scene_, n);
      ASSERT_LE(std::abs(o.X), 158) << "fill " << fill + 1 << " cube " << n;
      ASSERT_LE(std::abs(o.Y), 199) << "fill " << fill + 1 << " cube " << n;
      ASSERT_LE(std::abs(o.Z), 149) << "fill " << fill + 1 << " cube " << n;
    }
  }
}

TEST_F(CubesTest, EachFillConsumesNineHundredOutputsWhateverTheRanges) {
  for (const auto& [width, height] : {std::pair{636, 600}, std::pair{1, 1}}) {
    InitScene(*scene_, width, height);
    std::mt19937 generator = MakeCubeGenerator();
    std::mt19937 expected = MakeCubeGenerator();
    FillCubes(*scene_, generator);
    expected.discard(CubeCount * DrawsPerCube);
    EXPECT_EQ(generator, expected) << width << " x " << height;
  }
  // With empty ranges every cube collapses onto the base cube at the origin.
  EXPECT_EQ(scene_->Points[799].X, 5.0);
  EXPECT_EQ(scene_->Points[799].Y, -5.0);
  EXPECT_EQ(scene_->Points[799].Z, 5.0);
}

}  // namespace
}  // namespace lumivex
