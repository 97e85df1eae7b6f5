#include "render/motion_copy.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lumivex {
namespace {

bool CopyHolds(const TPointCopy& copy, const TScene& scene, TPointSubset subset) {
  return copy.Made && copy.Points != nullptr && copy.From == scene.Points.data() &&
         copy.Count == subset.Count && copy.Stride == subset.Stride &&
         copy.Version == scene.TableVersion;
}

// Memory for `count` records, taken without being written: the drawing's copying is the first to
// touch it. A copy of millions of points in pages of 4 KiB took a fault a page at that first
// touch, 26,000 of them for 3,300,000 points, four times the drawing itself; in pages of 2 MiB,
// where the system grants them, it takes fifty.
TPoint3D* TakeCopyMemory(std::uint32_t count) {
  constexpr std::size_t bigPage = std::size_t{2} << 20;
  const std::size_t bytes =
      (std::size_t{count} * sizeof(TPoint3D) + bigPage - 1) / bigPage * bigPage;
  void* memory = std::aligned_alloc(bigPage, bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (memory != nullptr) ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  return static_cast<TPoint3D*>(memory);
}

}  // namespace

void ForgetMotionCopy(TScene& scene) { scene.MotionCopy = TPointCopy(); }

TSubsetSource SourceForDrawing(TScene& scene, TPointSubset subset) {
  const TSubsetSource table{scene.Points.data(), subset.Stride, nullptr};
  if (subset.Stride == 1 || subset.Count == 0) {
    ForgetMotionCopy(scene);
    return table;
  }
  TPointCopy& copy = scene.MotionCopy;
  if (CopyHolds(copy, scene, subset)) return {copy.Points.get(), 1, nullptr};
  ForgetMotionCopy(scene);
  auto* points = TakeCopyMemory(subset.Drawn());
  if (points == nullptr) return table;
  copy.Points.reset(points);
  copy.From = scene.Points.data();
  copy.Count = subset.Count;
  copy.Stride = subset.Stride;
  copy.Version = scene.TableVersion;
  return {table.Points, table.Stride, points};
}

void SourceDrawn(TScene& scene, const TSubsetSource& source) {
  if (source.CopyTo != nullptr && source.CopyTo == scene.MotionCopy.Points.get())
    scene.MotionCopy.Made = true;
}

}  // namespace lumivex
