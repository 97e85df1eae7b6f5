// Reading bytes as a point file without touching the disk: the bytes go to an in-memory file,
// read through its descriptor under the given name (whose extension chooses the format).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pointfiles/point_files.h"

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

struct TXyzOnly {
  double X, Y, Z;
  bool operator==(const TXyzOnly&) const = default;
};

inline std::vector<TXyzOnly> Coordinates(const std::vector<TPoint3D>& points) {
  std::vector<TXyzOnly> xyz;
  for (const TPoint3D& p : points) xyz.push_back({p.X, p.Y, p.Z});
  return xyz;
}

inline void PrintTo(const TXyzOnly& p, std::ostream* out) {
  *out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
}

}  // namespace lumivex::test_support
