// Makes the viewer's two model files: "Maya.O3D", a stepped pyramid temple, and "C3PO.O3D", a
// standing humanoid robot. Both are clouds of points on the surfaces of simple solids, written in
// the viewer's object format ("v X Y Z", six decimals, CR LF).
//
//   make_models OUTPUT_DIR
//
// The output is the same on every run: the random numbers come from one MT19937 with a fixed
// seed per model, turned into reals here rather than by a library distribution (whose results
// the standard leaves to each library). The committed files are this program's output; a test
// regenerates them and compares byte for byte.
//
// Orientation as the viewer shows it: +Y up, +X right, +Z receding, so a model faces -Z.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct TVec {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

TVec operator+(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
TVec operator-(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
TVec operator*(TVec a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
double Dot(TVec a, TVec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec Cross(TVec a, TVec b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Length(TVec a) { return std::sqrt(Dot(a, a)); }
TVec Normalised(TVec a) { return a * (1.0 / Length(a)); }

constexpr double Pi = 3.141592653589793;

// Uniform in [0, 1) from one 32-bit output: the same on every library.
class TRandom {
 public:
  explicit TRandom(std::uint32_t seed) : generator_(seed) {}
  double Next() { return static_cast<double>(generator_()) * (1.0 / 4294967296.0); }

 private:
  std::mt19937 generator_;
};

// A rectangle in the (u, v) square of a patch that gets no points: a doorway, or the part of a
// terrace top that the next terrace covers.
struct THole {
  double U0 = 0.0, U1 = 0.0, V0 = 0.0, V1 = 0.0;
  bool Contains(double u, double v) const { return u > U0 && u < U1 && v > V0 && v < V1; }
};

// One surface that points are scattered on, with its area so that every part of a model gets
// the same density.
struct TSurface {
  enum TKind { Patch, Cylinder, Sphere } Kind = Patch;
  // Patch: the bilinear patch through four corners, P00 and P10 along its foot (v = 0), P01 and
  // P11 along its head (v = 1).
  TVec P00, P10, P01, P11;
  std::vector<THole> Holes;
  bool Fan = false;  // P00 == P10: a triangle, sampled evenly rather than crowding its apex
  // Cylinder: from A to B with Radius (side only); Sphere: centre A, radii Scale (an ellipsoid).
  TVec A, B, Scale;
  double Radius = 0.0;
};

TVec PatchPoint(const TSurface& s, double u, double v) {
  const TVec bottom = s.P00 + (s.P10 - s.P00) * u;
  const TVec top = s.P01 + (s.P11 - s.P01) * u;
  return bottom + (top - bottom) * v;
}

double HoleFraction(const TSurface& s) {
  double fraction = 0.0;
  // A hole may reach past an edge so that the edge itself stays empty; only its part inside counts.
  const auto inside = [](double lo, double hi) { return std::min(hi, 1.0) - std::max(lo, 0.0); };
  for (const THole& h : s.Holes) fraction += inside(h.U0, h.U1) * inside(h.V0, h.V1);
  return fraction;
}

double SurfaceArea(const TSurface& s) {
  switch (s.Kind) {
    case TSurface::Patch: {
      // Two triangles; exact for the flat trapezoids and rectangles the models use.
      const double a = Length(Cross(s.P10 - s.P00, s.P01 - s.P00)) * 0.5;
      const double b = Length(Cross(s.P10 - s.P11, s.P01 - s.P11)) * 0.5;
      return (a + b) * (1.0 - HoleFraction(s));
    }
    case TSurface::Cylinder: return 2.0 * Pi * s.Radius * Length(s.B - s.A);
    case TSurface::Sphere: {
      // Knud Thomsen's approximation of an ellipsoid's area; within 1.1 %.
      const double p = 1.6075;
      const double ab = std::pow(s.Scale.X * s.Scale.Y, p);
      const double bc = std::pow(s.Scale.Y * s.Scale.Z, p);
      const double ca = std::pow(s.Scale.Z * s.Scale.X, p);
      return 4.0 * Pi * std::pow((ab + bc + ca) / 3.0, 1.0 / p);
    }
  }
  return 0.0;
}

TVec SamplePatch(const TSurface& s, TRandom& random) {
  for (;;) {
    const double u = random.Next();
    const double r = random.Next();
    const double v = s.Fan ? std::sqrt(r) : r;
    bool inHole = false;
    for (const THole& h : s.Holes) inHole = inHole || h.Contains(u, v);
    if (!inHole) return PatchPoint(s, u, v);
  }
}

TVec SampleCylinder(const TSurface& s, TRandom& random) {
  const TVec axis = s.B - s.A;
  const TVec along = Normalised(axis);
  // Any direction not parallel to the axis gives the two radial directions.
  const TVec helper = std::fabs(along.Y) < 0.9 ? TVec{0, 1, 0} : TVec{1, 0, 0};
  const TVec side1 = Normalised(Cross(along, helper));
  const TVec side2 = Cross(along, side1);
  const double h = random.Next();
  const double angle = 2.0 * Pi * random.Next();
  return s.A + axis * h + side1 * (s.Radius * std::cos(angle)) +
         side2 * (s.Radius * std::sin(angle));
}

TVec SampleSphere(const TSurface& s, TRandom& random) {
  // A uniform height and angle give a uniform sphere (Archimedes); the ellipsoid is that sphere
  // stretched, close enough for the gentle stretches used here.
  const double y = 2.0 * random.Next() - 1.0;
  const double angle = 2.0 * Pi * random.Next();
  const double ring = std::sqrt(std::max(0.0, 1.0 - y * y));
  return s.A + TVec{ring * std::cos(angle) * s.Scale.X, y * s.Scale.Y,
                    ring * std::sin(angle) * s.Scale.Z};
}

TVec SampleSurface(const TSurface& s, TRandom& random) {
  switch (s.Kind) {
    case TSurface::Patch: return SamplePatch(s, random);
    case TSurface::Cylinder: return SampleCylinder(s, random);
    case TSurface::Sphere: return SampleSphere(s, random);
  }
  return s.A;
}

// A model under construction: its surfaces, then sampled all at one density.
class TModel {
 public:
  void Add(TSurface surface) { surfaces_.push_back(std::move(surface)); }

  void Quad(TVec p00, TVec p10, TVec p01, TVec p11, std::vector<THole> holes = {},
            bool fan = false) {
    TSurface s;
    s.Kind = TSurface::Patch;
    s.Fan = fan;
    s.P00 = p00;
    s.P10 = p10;
    s.P01 = p01;
    s.P11 = p11;
    s.Holes = std::move(holes);
    Add(std::move(s));
  }

  // The faces of an axis-aligned box from lo to hi; a bottom face only when asked for, since
  // most boxes stand on something.
  void Box(TVec lo, TVec hi, bool withBottom = false) {
    Quad({lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {lo.X, hi.Y, lo.Z}, {hi.X, hi.Y, lo.Z});  // front
    Quad({lo.X, lo.Y, hi.Z}, {hi.X, lo.Y, hi.Z}, {lo.X, hi.Y, hi.Z}, {hi.X, hi.Y, hi.Z});  // back
    Quad({lo.X, lo.Y, lo.Z}, {lo.X, lo.Y, hi.Z}, {lo.X, hi.Y, lo.Z}, {lo.X, hi.Y, hi.Z});  // left
    Quad({hi.X, lo.Y, lo.Z}, {hi.X, lo.Y, hi.Z}, {hi.X, hi.Y, lo.Z}, {hi.X, hi.Y, hi.Z});  // right
    Quad({lo.X, hi.Y, lo.Z}, {hi.X, hi.Y, lo.Z}, {lo.X, hi.Y, hi.Z}, {hi.X, hi.Y, hi.Z});  // top
    if (withBottom) {
      Quad({lo.X, lo.Y, lo.Z}, {hi.X, lo.Y, lo.Z}, {lo.X, lo.Y, hi.Z}, {hi.X, lo.Y, hi.Z});
    }
  }

  // A cylinder from a to b: the side and, unless told otherwise, both end discs.
  void Cylinder(TVec a, TVec b, double radius, bool withCaps = true) {
    TSurface s;
    s.Kind = TSurface::Cylinder;
    s.A = a;
    s.B = b;
    s.Radius = radius;
    Add(s);
    if (withCaps) {
      Disc(a, Normalised(b - a), radius);
      Disc(b, Normalised(b - a), radius);
    }
  }

  void Ellipsoid(TVec centre, TVec radii) {
    TSurface s;
    s.Kind = TSurface::Sphere;
    s.A = centre;
    s.Scale = radii;
    Add(s);
  }
  void Sphere(TVec centre, double radius) { Ellipsoid(centre, {radius, radius, radius}); }

  // Samples every surface at `total` points in all, shared by area, then moves the whole cloud
  // so that its bounding box is centred on the origin.
  std::vector<TVec> Points(std::uint32_t seed, std::uint32_t total) const {
    double area = 0.0;
    for (const TSurface& s : surfaces_) area += SurfaceArea(s);
    TRandom random(seed);
    std::vector<TVec> points;
    points.reserve(total + surfaces_.size());
    double owed = 0.0;  // carries the fractions over, so the total comes out exact
    for (const TSurface& s : surfaces_) {
      owed += SurfaceArea(s) / area * total;
      const auto count = static_cast<std::uint32_t>(std::floor(owed + 0.5));
      owed -= count;
      for (std::uint32_t i = 0; i < count; ++i) points.push_back(SampleSurface(s, random));
    }
    Centre(points);
    return points;
  }

 private:
  void Disc(TVec centre, TVec normal, double radius) {
    const TVec helper = std::fabs(normal.Y) < 0.9 ? TVec{0, 1, 0} : TVec{1, 0, 0};
    const TVec side1 = Normalised(Cross(normal, helper));
    const TVec side2 = Cross(normal, side1);
    constexpr int Slices = 24;
    for (int k = 0; k < Slices; ++k) {
      const double a0 = 2.0 * Pi * k / Slices;
      const double a1 = 2.0 * Pi * (k + 1) / Slices;
      const TVec r0 = centre + side1 * (radius * std::cos(a0)) + side2 * (radius * std::sin(a0));
      const TVec r1 = centre + side1 * (radius * std::cos(a1)) + side2 * (radius * std::sin(a1));
      Quad(centre, centre, r0, r1, {}, true);  // a triangle: a patch with one corner doubled
    }
  }

  static void Centre(std::vector<TVec>& points) {
    TVec lo = points.front(), hi = points.front();
    for (const TVec& p : points) {
      lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
      hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    const TVec middle = (lo + hi) * 0.5;
    for (TVec& p : points) p = p - middle;
  }

  std::vector<TSurface> surfaces_;
};

// ---- The temple -------------------------------------------------------------------------------

constexpr int Terraces = 7;
constexpr double TerraceHeight = 0.13;
constexpr double BaseHalfWidth = 0.62;
constexpr double TopHalfWidth = 0.24;
constexpr double DepthRatio = 0.92;  // a little shallower than wide
constexpr double Batter = 0.025;     // how far each terrace's walls lean in from foot to top
constexpr double StairHalfWidth = 0.12;

double TerraceHalfWidth(int level) {
  return BaseHalfWidth + (TopHalfWidth - BaseHalfWidth) * level / (Terraces - 1);
}

// One terrace: four leaning walls and the ring of its top that the next terrace leaves open.
void AddTerrace(TModel& model, int level, double y0) {
  const double w0 = TerraceHalfWidth(level), d0 = w0 * DepthRatio;
  const double w1 = w0 - Batter, d1 = d0 - Batter;
  const double y1 = y0 + TerraceHeight;
  // The front wall stops where the stair stands before it, so the steps read clearly.
  const double stair = StairHalfWidth + 0.03;
  const THole behindStair{(w0 - stair) / (2 * w0), (w0 + stair) / (2 * w0), -0.01, 1.01};
  model.Quad({-w0, y0, -d0}, {w0, y0, -d0}, {-w1, y1, -d1}, {w1, y1, -d1}, {behindStair});
  model.Quad({-w0, y0, d0}, {w0, y0, d0}, {-w1, y1, d1}, {w1, y1, d1});      // back
  model.Quad({-w0, y0, -d0}, {-w0, y0, d0}, {-w1, y1, -d1}, {-w1, y1, d1});  // left
  model.Quad({w0, y0, -d0}, {w0, y0, d0}, {w1, y1, -d1}, {w1, y1, d1});      // right
  std::vector<THole> covered;
  if (level + 1 < Terraces) {
    const double wn = TerraceHalfWidth(level + 1), dn = wn * DepthRatio;
    covered.push_back(
        {(w1 - wn) / (2 * w1), (w1 + wn) / (2 * w1), (d1 - dn) / (2 * d1), (d1 + dn) / (2 * d1)});
  }
  model.Quad({-w1, y1, -d1}, {w1, y1, -d1}, {-w1, y1, d1}, {w1, y1, d1}, covered);
}

// The stair up the front: steps from the ground to the top platform, between two sloping
// balustrades.
void AddStair(TModel& model, double yBase, double yTop) {
  const double zFoot = -(BaseHalfWidth * DepthRatio) - 0.16;
  const double zHead = -(TopHalfWidth * DepthRatio - Batter);
  constexpr int Steps = 35;
  const double rise = (yTop - yBase) / Steps;
  const double run = (zHead - zFoot) / Steps;
  const double w = StairHalfWidth;
  for (int k = 0; k < Steps; ++k) {
    const double y0 = yBase + rise * k, y1 = y0 + rise;
    const double z0 = zFoot + run * k, z1 = z0 + run;
    model.Quad({-w, y0, z0}, {w, y0, z0}, {-w, y1, z0}, {w, y1, z0});  // riser
    model.Quad({-w, y1, z0}, {w, y1, z0}, {-w, y1, z1}, {w, y1, z1});  // tread
  }
  // The balustrades: a slab each side, running along the slope, a little higher than the steps.
  for (const double x : {-w - 0.03, w}) {
    const double x1 = x + 0.03;
    const double lift = 0.04;
    const TVec footLo{x, yBase, zFoot}, headLo{x, yTop, zHead};
    const TVec footHi{x, yBase + lift, zFoot}, headHi{x, yTop + lift, zHead};
    model.Quad(footHi, headHi, footHi + TVec{0.03, 0, 0}, headHi + TVec{0.03, 0, 0});  // top
    model.Quad(footLo, headLo, footHi, headHi);                                        // outer side
    model.Quad(TVec{x1, yBase, zFoot}, TVec{x1, yTop, zHead}, TVec{x1, yBase + lift, zFoot},
               TVec{x1, yTop + lift, zHead});                                          // inner side
    model.Quad(footLo, footLo + TVec{0.03, 0, 0}, footHi, footHi + TVec{0.03, 0, 0});  // end
  }
}

// The small temple on the platform: a room with a doorway in its front, a flat roof with a
// cornice, and a roof comb along its top.
void AddShrine(TModel& model, double y0) {
  const double w = 0.17, d = 0.14, h = 0.2;
  const double y1 = y0 + h;
  // Front wall with the doorway: the middle third, up to two thirds of the height.
  model.Quad({-w, y0, -d}, {w, y0, -d}, {-w, y1, -d}, {w, y1, -d}, {{0.36, 0.64, -0.01, 0.68}});
  model.Quad({-w, y0, d}, {w, y0, d}, {-w, y1, d}, {w, y1, d});
  model.Quad({-w, y0, -d}, {-w, y0, d}, {-w, y1, -d}, {-w, y1, d});
  model.Quad({w, y0, -d}, {w, y0, d}, {w, y1, -d}, {w, y1, d});
  // The inside of the doorway: its two jambs, lintel and the back of the room seen through it.
  const double dx0 = -w + 2 * w * 0.36, dx1 = -w + 2 * w * 0.64, dy1 = y0 + h * 0.68;
  model.Quad({dx0, y0, -d}, {dx0, y0, -d + 0.03}, {dx0, dy1, -d}, {dx0, dy1, -d + 0.03});
  model.Quad({dx1, y0, -d}, {dx1, y0, -d + 0.03}, {dx1, dy1, -d}, {dx1, dy1, -d + 0.03});
  model.Quad({dx0, dy1, -d}, {dx1, dy1, -d}, {dx0, dy1, -d + 0.03}, {dx1, dy1, -d + 0.03});
  // Cornice: a slab wider than the walls.
  model.Box({-w - 0.025, y1, -d - 0.025}, {w + 0.025, y1 + 0.04, d + 0.025}, true);
  // Roof comb: a narrow crest, stepped in two.
  const double y2 = y1 + 0.04;
  model.Box({-w + 0.03, y2, -0.04}, {w - 0.03, y2 + 0.07, 0.04});
  model.Box({-w + 0.07, y2 + 0.07, -0.03}, {w - 0.07, y2 + 0.13, 0.03});
}

std::vector<TVec> MakeTemple() {
  TModel model;
  const double yBase = 0.0;
  for (int level = 0; level < Terraces; ++level) {
    AddTerrace(model, level, yBase + TerraceHeight * level);
  }
  const double yTop = yBase + TerraceHeight * Terraces;
  AddStair(model, yBase, yTop);
  AddShrine(model, yTop);
  return model.Points(20260101u, 60000);
}

// ---- The robot --------------------------------------------------------------------------------

void AddHead(TModel& model) {
  model.Cylinder({0, 16.4, 0}, {0, 18.2, 0}, 1.3);                         // neck
  model.Ellipsoid({0, 20.6, 0}, {3.0, 3.1, 3.0});                          // head
  model.Cylinder({0, 19.0, -2.2}, {0, 19.0, -3.3}, 0.9, true);             // mouth grille
  for (const double x : {-1.2, 1.2}) model.Sphere({x, 21.2, -2.65}, 0.6);  // eyes
  model.Cylinder({-3.1, 20.6, 0}, {-2.7, 20.6, 0}, 0.9);                   // ear discs
  model.Cylinder({2.7, 20.6, 0}, {3.1, 20.6, 0}, 0.9);
}

void AddBody(TModel& model) {
  model.Box({-4.6, 8.0, -2.6}, {4.6, 16.4, 2.6}, true);  // chest
  model.Box({-1.6, 10.5, -3.0}, {1.6, 13.5, -2.6});      // chest plate
  model.Cylinder({0, 4.4, 0}, {0, 8.0, 0}, 2.3, false);  // midriff
  model.Box({-4.2, 1.0, -2.4}, {4.2, 4.4, 2.4}, true);   // pelvis
}

// Arms hang a little away from the body; side is -1 for the robot's right (screen left).
void AddArm(TModel& model, double side) {
  const TVec shoulder{side * 5.9, 15.0, 0}, elbow{side * 6.6, 8.2, 0}, wrist{side * 7.0, 1.8, -0.6};
  model.Sphere(shoulder, 1.9);
  model.Cylinder(shoulder, elbow, 1.15);
  model.Sphere(elbow, 1.3);
  model.Cylinder(elbow, wrist, 1.05);
  model.Box({side * 7.0 - 0.7, -0.9, -1.6}, {side * 7.0 + 0.7, 1.8, 0.4}, true);  // hand
}

void AddLeg(TModel& model, double side) {
  const TVec hip{side * 2.2, 1.4, 0}, knee{side * 2.4, -10.4, 0}, ankle{side * 2.5, -22.0, 0};
  model.Cylinder(hip, knee, 1.7);
  model.Sphere(knee, 1.85);
  model.Cylinder(knee, ankle, 1.55);
  model.Box({side * 2.5 - 1.8, -25.0, -4.2}, {side * 2.5 + 1.8, -22.0, 1.6}, true);  // foot
}

std::vector<TVec> MakeRobot() {
  TModel model;
  AddHead(model);
  AddBody(model);
  for (const double side : {-1.0, 1.0}) {
    AddArm(model, side);
    AddLeg(model, side);
  }
  return model.Points(3750001u, 60000);
}

// ---- Writing ----------------------------------------------------------------------------------

// Six decimals in fixed notation, "." whatever the locale; a value that rounds to zero is
// written "0.000000", never "-0.000000".
std::string SixDecimals(double value) {
  const double rounded = std::nearbyint(value * 1e6) / 1e6 + 0.0;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

bool WriteModel(const std::string& path, const std::vector<TVec>& points) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const TVec& p : points) {
    out << "v " << SixDecimals(p.X) << ' ' << SixDecimals(p.Y) << ' ' << SixDecimals(p.Z) << "\r\n";
  }
  out.close();
  if (!out) {
    std::cerr << "make_models: cannot write " << path << "\n";
    return false;
  }
  std::cout << path << ": " << points.size() << " points\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_models OUTPUT_DIR\n";
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const bool ok =
      WriteModel(dir + "Maya.O3D", MakeTemple()) && WriteModel(dir + "C3PO.O3D", MakeRobot());
  return ok ? 0 : 1;
}
