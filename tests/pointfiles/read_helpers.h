// Reading bytes as a point file without touching the disk: the bytes go to an in-memory file,
// read through its descriptor under the given name (whose extension chooses the format).
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "pointfiles/point_files.h"
#include "scene/geometry.h"

namespace lumivex::test_support {

struct TRead {
  TOpenResult Result;
  std::vector<TPoint3D> Points;  // the stored points only
};

inline TRead ReadAs(const std::string& name, const std::string& bytes,
                    std::size_t capacity = MaxPoints, const TOpenControl& control = {}) {
  const int fd = ::memfd_create("points", 0);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  std::vector<TPoint3D> table(capacity);
  TRead read;
  read.Result = ReadPointFileDescriptor(fd, name, table, control);
  ::close(fd);
  table.resize(read.Result.PointsStored);
  read.Points = std::move(table);
  return read;
}

// The coordinates of the points, without their hues.
inline std::vector<TXYZ> Coordinates(const std::vector<TPoint3D>& points) {
  std::vector<TXYZ> xyz;
  for (const TPoint3D& p : points) xyz.push_back({p.X, p.Y, p.Z});
  return xyz;
}

}  // namespace lumivex::test_support

namespace lumivex {

// Found by gtest beside the type, for readable failures.
inline void PrintTo(const TXYZ& p, std::ostream* out) {
  *out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
}

}  // namespace lumivex
